// Where the builds run. SDL 1.2's flip waits for the X server, so a
// presenting build and its server hand the processor back and forth every
// frame; on a virtual machine each wake-up of an idle CPU costs far more than
// the work. The work is sequential, so one CPU for both loses nothing and
// makes the figures repeatable.
#pragma once

#include <string>

// The CPU to place the runs on: `requested` when this process may use it,
// otherwise (requested < 0) the first allowed CPU that is not CPU 0, or CPU 0
// when it is the only one. Returns -1 with `error` set when `requested` is
// not allowed.
int ChooseCpu(int requested, std::string& error);

// The CPUs this process may run on, as Linux lists them ("0-14", "3").
std::string AllowedCpus();
