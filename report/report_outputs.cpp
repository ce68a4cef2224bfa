#include "report_outputs.h"

#include <sys/stat.h>

#include "result_reader.h"

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool CheckReportOutputs(const std::vector<NamedOutput>& outputs,
                        const std::vector<std::string>& inputs, std::string& error, bool& usage) {
  if (!CheckOutputs(outputs, error, usage)) return false;
  usage = true;
  for (const NamedOutput& o : outputs) {
    struct stat out;
    if (o.path.empty() || stat(o.path.c_str(), &out) != 0 || !S_ISREG(out.st_mode)) continue;
    for (const std::string& input : inputs) {
      struct stat in;
      if (stat(input.c_str(), &in) == 0 && SameFile(in, out)) {
        error = o.option + " " + o.path + " is also read as results (" + input +
                "): writing it would replace what is read";
        return false;
      }
    }
    ResultSet set;
    std::string why;
    if (ReadResultsFile(o.path, set, why)) {
      error = o.option + " " + o.path + " is a results file of emberlux-compare, which an output "
              "never replaces (was it meant as a file to read?)";
      return false;
    }
  }
  usage = false;
  return true;
}
