// The page's part of the forms timed alone (kernel_times.h): a small table
// of each form's per-pass time and speed-up, beside the speed-ups of the
// builds' reports, labelled apart from them.
#pragma once

#include <string>

#include "glance.h"

// "" when the set has no such times.
std::string KernelsHtml(const Glance& glance);
