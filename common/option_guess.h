// What a mistyped option was probably meant to be, for a "did you mean"
// after "unknown option": the tools' options are long, and a user used to
// short ones types -r for --runs.
#pragma once

#include <string>
#include <vector>

// The options of `known` (names without dashes: "runs", "max-time") that
// `given` ("-r", "--rnus", "--Runs", "--maxtime") most likely meant, each
// with its dashes: those it is the start of, else the nearest by edit
// distance (letters added, dropped, changed or swapped) when that is at
// most 2 and less than its own length. Empty when nothing is near.
std::vector<std::string> MeantOptions(const std::string& given,
                                      const std::vector<std::string>& known);

// "; did you mean --runs?" or "; did you mean --runs or --retry?", or ""
// when nothing is near: what follows "unknown option X".
std::string DidYouMean(const std::string& given, const std::vector<std::string>& known);
