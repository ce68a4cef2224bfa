// Which build of a set stands against which: the scalar twin a form's
// speed-up is over, and the twin that does not present, whose Blit a
// presenting build's is taken less; and whether the set ran more than one
// SDL 1.2. Worked out here once for the statistics, the glance and the page.
#pragma once

#include "result_set.h"

// The scalar build of `set` that presents as `b` does, on the same SDL 1.2,
// and ran; null when there is none (b itself, when it is that build).
const SetBuild* ScalarTwin(const ResultSet& set, const SetBuild& b);

// The build of the same form on the same SDL 1.2 that does not present, and
// ran; null when there is none.
const SetBuild* QuietTwin(const ResultSet& set, const SetBuild& b);

// Whether the builds that ran loaded more than one SDL 1.2: one that did not
// run loaded none, which tells nothing.
bool RanManySdl(const ResultSet& set);
