// What a build leaves running out of its process group's reach: a process
// it started in a session or a group of its own (setsid, setpgid) outlives
// the kill of the build's group. The runner is its processes' subreaper, so
// that such a process becomes its child once its parent has gone; it is then
// stopped and named.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Makes this process the subreaper of everything it starts.
void AdoptLeftovers();

// After a build of process group `group` has ended: waits (bounded) until the
// group is gone, reaps what of it came to this process, and kills and
// reaps every other child that is not in `known` (the server, the keeper).
// Returns each one stopped so, "pid 123 (sleep)"; nothing when this
// process is no subreaper.
std::vector<std::string> StopLeftovers(pid_t group, const std::vector<pid_t>& known);
