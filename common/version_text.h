// What --version prints, for the runner and the benchmark alike.
#pragma once

#include <string>

// Lines naming the program and its version, the compiler and the flags every
// build got, and the SDL 1.2 headers it was built against; each ends in '\n'.
std::string VersionText(const char* program);
