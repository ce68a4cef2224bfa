// A duration as a clock shows it, for the progress line and the tables.
#pragma once

#include <string>

// "0:07", "12:30", "1:02:03".
std::string Clock(double seconds);
