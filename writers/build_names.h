// A build's name as the outputs show it: without the "emberlux-" every
// build's name starts with, and with its SDL 1.2 where the set ran more
// than one.
#pragma once

#include <string>

#include "result_set.h"

// "emberlux-sse2-flip" -> "sse2-flip"; a name without the prefix as it is.
std::string ShortBuildName(const std::string& name);

// The build's short name ("sse2-flip"), with its SDL when the set ran more
// than one ("sse2-flip, compat").
std::string BuildLabel(const ResultSet& set, const SetBuild& build);
