// Writing the report's files as a user's data: into a temporary file beside
// the final one, flushed to the disk, then renamed over it, so that a full
// disk, a signal or a crash leaves the old file as it was.
#pragma once

#include <string>

// False with `error` set when the file could not be written; the old file,
// if any, is then untouched.
bool WriteFileSafely(const std::string& path, const std::string& text, std::string& error);

// The same file whatever the spelling ("a/../r.csv" and "r.csv"): the real
// path of its folder and its own name.
std::string SameFileKey(const std::string& path);
