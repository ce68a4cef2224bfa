// A build whose process lived far longer than its report says it ran, while
// on the CPU (a busy loop before or after the timed run, or a report that
// undercounts): its figures do not tell its time, and the run is marked.
// Time off the CPU is the off-CPU mark's (compare_figures.h).
#pragma once

#include <string>

// Start-up and shutdown of a real build (loading, SDL, the window) take tens
// of milliseconds, some hundreds with the compatibility layer: the mark is
// set well above that, at half a second and a quarter of the process's life.
constexpr double kUncoveredFloorSeconds = 0.5;
constexpr double kUncoveredShareMark = 0.25;

// Why a run of a process that lived `wallSeconds` and reported
// `printedSeconds` (< 0: not known) is marked, or "".
std::string UncoveredLife(double wallSeconds, double printedSeconds);
