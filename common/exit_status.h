// The exit statuses of emberlux-compare and emberlux-report, decided here
// once; their --help, their manual pages and the README say the same.
#pragma once

// Everything asked for was done: every build ran and reported (the report:
// every file was read), and every output was written.
constexpr int kExitDone = 0;
// The work was done but not all of it holds: a build failed (named, with its
// reason, while the others still ran), or an output could not be written at
// the end (a full disk).
constexpr int kExitFailed = 1;
// Refused before any work: a usage error, or anything found wrong before the
// first run (the report: before it writes) — an output that cannot be
// written, two outputs naming one file, a bad baseline or input file, a dead
// display, a missing build.
constexpr int kExitRefused = 2;
// Stopped by a signal: 128 + its number (130 for Ctrl-C, 143 for SIGTERM).
constexpr int ExitForSignal(int signal) { return 128 + signal; }
