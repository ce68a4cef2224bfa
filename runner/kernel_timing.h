// The stage forms timed alone, per pass, by emberlux-kernels (found beside
// the builds), once after the rounds: what the builds' millisecond reports
// cannot reach within a plan's time, the kernels' own cost reaches in a few
// seconds. Kept apart from the builds' figures (kernel_times.h).
#pragma once

#include <string>
#include <vector>

#include "kernel_times.h"
#include "run_context.h"
#include "run_figures.h"
#include "runner_options.h"

// Whether to time them (runner_options.h's choice): always with --kernels,
// never with --no-kernels, otherwise when a precision plan ran to its end
// with a figure short of its precision.
bool KernelsWanted(KernelsChoice choice, const RunContext& context);

// The forms to time: scalar, the base of every speed-up, and the form of
// each build that ran, each once.
std::vector<std::string> FormsToTime(const std::vector<BuildResult>& results);

// Runs `program` for `forms` on `cpu` (-1: the CPU it picks itself), within
// `timeoutSeconds`, and reads what it printed. False, with `error` in one
// line, when it is missing, fails, prints what it should not, or ran on
// other CPUs than the one asked for.
bool TimeKernels(const std::string& program, const std::vector<std::string>& forms, int cpu,
                 double timeoutSeconds, KernelTimes& times, std::string& error);

// Reads emberlux-kernels' standard output: a line "cpu=N repetitions=R
// passes=P", then "form=F stage=fire|zoom min=S median=S" per form and stage.
// False, with `error`, when it is not sound (a field missing or mistyped, a
// time not positive, a form without both stages, no scalar).
bool ParseKernelOutput(const std::string& text, KernelTimes& times, std::string& error);
