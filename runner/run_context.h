// The run context (set_context.h) as this machine and this build of the
// tools show it.
#pragma once

#include "set_context.h"

// The machine's and the build's part; the caller fills in the rest.
RunContext ReadContext();
