// A result set as the answer first (glance.h): its builds' medians and their
// speed-ups over the scalar build alike, with bounds, for the report's tables
// and its page.
#pragma once

#include <string>

#include "glance.h"
#include "result_set.h"

// The speed-up of the base's times over the build's: the ratio of the
// medians, with the 95% Hodges-Lehmann interval from kMinRunsPerSide runs a
// side and the range the runs allow below that. 0: no ratio to speak of.
GlanceSpeed SpeedUpOf(const std::vector<double>& base, const std::vector<double>& build);

// Whether the set's Blit is SDL's own copy (its display was SDL's dummy driver).
bool BlitIsSdlCopy(const ResultSet& set);

GlanceBuild GlanceBuildOf(const ResultSet& set, const SetBuild& build);
// The whole set: its name and context in the paragraphs above.
Glance GlanceOf(const ResultSet& set);
