// What a results file records about the machine, beyond the processor's
// model: its identity (label, a hash of its machine id, host name), cores,
// caches and memory, OS, virtualisation, frequency governor and boost, the
// load before the runs and the X server. Each read from the kernel's own
// files with a size limit; what the machine does not show is kUnknown.
#pragma once

#include <ctime>
#include <string>

#include "set_context.h"


// `label`: the one asked for, or "" for the host name (or, with
// `anonymous`, "anonymous-" and the start of the machine id's hash).
// `cpu`: the CPU the runs go on, or -1.
MachineContext ReadMachineContext(std::time_t start, const std::string& label, bool anonymous,
                                  int cpu);

// The X server's vendor and release on `display` (":5"), as xdpyinfo says
// them; kUnknown without xdpyinfo or a display.
std::string XServerOf(const std::string& display);

// Whether `label` may name a results file: 1 to 64 of [A-Za-z0-9._-], not
// starting with '.'.
bool LabelFitsAFileName(const std::string& label);

// `text` made fit for a file name: every other character becomes '-', a
// leading '.' too, cut to 64 characters; "unnamed" when nothing is left.
std::string LabelFromName(const std::string& text);

// A short hash (16 hex digits) of `text`, salted with this program's name,
// so that the machine id it is made from cannot be read back from it.
std::string HashOf(const std::string& text);

// The first `limit` bytes of a file, or "" when it cannot be read.
std::string ReadSmallFile(const std::string& path, size_t limit = 65536);
