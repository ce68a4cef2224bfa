// A stand-in for the page until its own code lands: a valid page that names
// every set.
#include "html_page.h"

// Builds the page as one string: a fixed head, one list item per set, then a closing line that
// gives the comparisons only as a count. No sets leaves an empty list.
std::string FormatHtml(const std::vector<ResultSet>& sets,
                       const std::vector<SetComparison>& comparisons) {
  // Each character is replaced on its own, so the ampersand of an inserted entity isn't escaped
  // again: "a<b" becomes "a&lt;b".
  auto escaped = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '<') out += "&lt;";
      else if (c == '>') out += "&gt;";
      else if (c == '&') out += "&amp;";
      else if (c == '"') out += "&quot;";
      else out += c;
    }
    return out;
  };
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\">"
      "<title>Emberlux results</title></head>\n<body>\n<h1>Emberlux results</h1>\n<ul>\n";
  for (const ResultSet& s : sets)
    page += "<li>" + escaped(s.label) + ", " + escaped(s.cpuModel) + ", " +
            escaped(s.startTime) + "</li>\n";
  page += "</ul>\n<p>" + std::to_string(comparisons.size()) + " comparisons.</p>\n</body>\n</html>\n";
  return page;
}
