/*
 * Finds the known options a mistyped one resembles and words them as a question. DidYouMean only
 * joins what MeantOptions returns, which compares by EditDistance only when no longer name begins
 * with the typed one.
 */
#include "option_guess.h"

#include <algorithm>
#include <cctype>

namespace {

// Letters added, dropped, changed or two side by side swapped.
size_t EditDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the distance between the first i letters of a and the first j of b.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                          d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
      // A swap costs one step: "rnus" is 1 from "runs", not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

}  // namespace

std::vector<std::string> MeantOptions(const std::string& given,
                                      const std::vector<std::string>& known) {
  // The name as typed, without its dashes or a value, in lower case.
  std::string name = given.substr(0, given.find('='));
  name.erase(0, name.find_first_not_of('-'));
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  std::vector<std::string> meant;
  // An empty name, as from "--", would otherwise be a prefix of every option.
  if (name.empty()) return meant;
  for (const std::string& k : known)
    if (k.rfind(name, 0) == 0 && k != name) meant.push_back("--" + k);
  if (!meant.empty()) return meant;
  size_t best = 3;
  for (const std::string& k : known) {
    const size_t distance = EditDistance(name, k);
    // A distance as long as the name could mean that no typed letter was kept.
    if (distance >= name.size() || distance > best) continue;
    // A nearer name drops those found so far; equally near ones stay, in the order of `known`.
    if (distance < best) meant.clear(), best = distance;
    meant.push_back("--" + k);
  }
  return meant;
}

std::string DidYouMean(const std::string& given, const std::vector<std::string>& known) {
  const std::vector<std::string> meant = MeantOptions(given, known);
  if (meant.empty()) return "";
  std::string text = "; did you mean ";
  // Three names read "--a, --b or --c".
  for (size_t i = 0; i < meant.size(); ++i)
    text += (i == 0 ? "" : i + 1 == meant.size() ? " or " : ", ") + meant[i];
  return text + "?";
}
