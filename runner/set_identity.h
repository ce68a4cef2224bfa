// A set's own identity, made when it starts and written in its results: two
// runners of one label that start in the same second (or on two clones of
// one machine) make two sets, which the report never counts as one.
#pragma once

#include <string>

// 128 random bits as 32 hex digits; where no random bytes can be had, the
// time in nanoseconds and the process id, which no other set shares.
std::string NewSetId();
