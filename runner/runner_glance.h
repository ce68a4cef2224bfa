// The runner's runs as the answer first (glance.h): what each form buys, what
// presenting costs, the builds in a short table fitted to `width`.
#pragma once

#include <string>
#include <vector>

#include "glance.h"
#include "run_context.h"
#include "run_figures.h"

// The figures of the runs, read through small accessors so that how a
// speed-up is computed can change without this.
Glance GlanceOfRuns(const std::vector<BuildResult>& results, const RunContext& context);
GlanceSpeed GlanceSpeedOf(const SpeedUp& speed);
// What the processor lacks for a build that did not run ("AVX2"), or "".
std::string RefusedFor(const BuildResult& build);

std::string FormatGlance(const std::vector<BuildResult>& results, const RunContext& context,
                         int width);
