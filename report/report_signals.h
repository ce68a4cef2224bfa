// Stopping emberlux-report from outside (Ctrl-C, `kill PID`, a hang-up):
// the temporary file of the output being written is removed, the earlier
// file stays as it was, and the report exits 128 + the signal's number.
#pragma once

void RemoveTemporaryOnSignals();
