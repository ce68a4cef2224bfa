// The runner's runs as the answer first (glance.h): what each form buys, what
// presenting costs, the builds in a short table fitted to `width`.
#pragma once

#include <string>
#include <vector>

#include "glance.h"
#include "run_context.h"
#include "run_figures.h"

// The runs' glance: its builds' rows and its headline made from this run's
// result set by the report's own code (set_glance.h), so that the two tools
// say the same of the same runs; the lines above them, the noise marks and
// the notes from what only the runner knows (the clock's floor of each
// figure, the plan, the machine's part in each run).
Glance GlanceOfRuns(const std::vector<BuildResult>& results, const RunContext& context);
// What the processor lacks for a build that did not run ("AVX2"), or "".
std::string RefusedFor(const BuildResult& build);

std::string FormatGlance(const std::vector<BuildResult>& results, const RunContext& context,
                         int width);
