/*
 * Runs two checks in turn; the first to fail ends it, with its reason in `error`.
 */
#include "report_outputs.h"

#include "results_targets.h"

bool CheckReportOutputs(const std::vector<NamedOutput>& outputs,
                        const std::vector<std::string>& inputs, std::string& error, bool& usage) {
  if (!CheckOutputs(outputs, error, usage)) return false;
  // Set beforehand, so that a failure of the second check counts as the command line's fault.
  usage = true;
  if (!CheckResultsTargets(outputs, inputs, {}, error)) return false;
  usage = false;
  return true;
}
