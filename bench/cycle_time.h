// The length of the processor's cycle, timed on the wall clock: a chain of
// dependent integer adds takes one cycle an add on every x86-64, so its time
// over its length is the cycle, at whatever clock the core runs, even where
// no hardware counter can be read (a virtual machine). A chain of dependent
// multiplies, three cycles each, checks it.
#pragma once

// Nanoseconds of one cycle, the least of several timings; 0 where there is
// no such chain to time (processors other than x86-64).
double NanosecondsPerCycle();

// Cycles that one dependent 64-bit IMUL takes at that cycle: 3 on the x86-64
// processors of the last decade, so anything else says the cycle is wrong.
double CyclesPerImul(double nanosecondsPerCycle);
