// The fire renderer: sets up its state, runs the 10000 frames and tears down.
#pragma once

void DoEmberlux();
