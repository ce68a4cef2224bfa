// The quick reading of a results file of the usual shape, straight from its
// text, without building the whole JSON document first: a thousand files are
// read in a fraction of the time.
#pragma once

#include <string>

#include "result_set.h"

// Reads `text` (valid UTF-8) into `set`'s format version, context and builds,
// as ParseResultsWhole would, when the file is valid JSON of the shape the
// runner writes. False, with `set` untouched, at anything out of the
// ordinary (a syntax error, a duplicate key, a mistyped or missing field, a
// float in the context, nesting past the limit, ...): ParseResultsWhole then
// decides, and says why it refuses the file. The runs' plausibility is not
// checked here.
bool ScanResults(const std::string& text, ResultSet& set);
