#include "printout_parser.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "plausible_run.h"
#include "run_fields.h"
#include "text.h"

namespace {

// Matches `format` (the printf format the program uses, with %d, %.2f, %2.f
// and %%) against the text at `pos`; on success moves `pos` past it and
// appends each converted number to `values`.
bool MatchFormat(const std::string& text, size_t& pos, const char* format,
                 std::vector<double>& values) {
  size_t p = pos;
  for (const char* f = format; *f;) {
    if (*f != '%') {
      if (p >= text.size() || text[p] != *f) return false;
      ++p, ++f;
      continue;
    }
    ++f;
    if (*f == '%') {
      if (p >= text.size() || text[p] != '%') return false;
      ++p, ++f;
      continue;
    }
    bool twoDecimals = false;
    bool padded = false;
    if (f[0] == 'd') {
      f += 1;
    } else if (f[0] == '.' && f[1] == '2' && f[2] == 'f') {
      twoDecimals = true;
      f += 3;
    } else if (f[0] == '2' && f[1] == '.' && f[2] == 'f') {
      padded = true;
      f += 3;
    } else {
      return false;  // not a conversion the report uses
    }
    // "%2.f" pads a one-digit number with one blank, and only such a number
    const bool blank = padded && p < text.size() && text[p] == ' ';
    if (blank) ++p;
    const size_t start = p;
    if (!padded && p < text.size() && text[p] == '-') ++p;
    const size_t digits = p;
    while (p < text.size() && isdigit(static_cast<unsigned char>(text[p]))) ++p;
    if (p == digits) return false;
    if (padded && blank != (p - digits == 1)) return false;
    // Nine digits at most: every figure then fits in an int, and none of the
    // report's figures comes near that.
    if (p - digits > 9) return false;
    if (twoDecimals) {
      if (p + 3 > text.size() || text[p] != '.' ||
          !isdigit(static_cast<unsigned char>(text[p + 1])) ||
          !isdigit(static_cast<unsigned char>(text[p + 2])))
        return false;
      p += 3;
    }
    // Only the characters matched: strtod alone would read "0x600" as hex.
    values.push_back(strtod(text.substr(start, p - start).c_str(), nullptr));
  }
  pos = p;
  return true;
}

// The line at `pos`, quoted and cut to a readable length: a build that went
// wrong may have printed megabytes of escape codes.
std::string Shown(const std::string& text, size_t pos) {
  if (pos >= text.size()) return "end of output";
  size_t end = text.find('\n', pos);
  std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  return "\"" + OneLine(line, 160) + "\"";
}

}  // namespace

bool ParsePrintout(const std::string& text, Printout& r, std::string& error) {
  struct Line {
    const char* name;
    const char* formats[2];  // one format, or two alternatives
  };
  static const Line kLines[] = {
      {"title", {" Emberlux v1.2\n", nullptr}},
      {"rule", {" ---------------\n\n", nullptr}},
      {"video mode", {"  - %dx%dx%dbps \n", nullptr}},
      {"screen memory",
       {"  - Screen on Video Memory (VRAM)\n", "  - Screen on System Memory (RAM)\n"}},
      {"execution time", {"  - Execution time: %.2f seg\n", nullptr}},
      {"frame rate", {"  - %2.f frames per second\n", nullptr}},
      {"header",
       {"\n\n - DoEmberlux() %.2fs - Fire number %d\n", "\n\n - DoEmberlux() %.2fs - 100%%\n"}},
      {"Fire", {"   + Fire: %.2fs - %d%%\n", nullptr}},
      {"Zoom", {"   + Zoom: %.2fs - %d%%\n", nullptr}},
      {"Blit", {"   + Blit: %.2fs - %d%%\n\n\n", nullptr}},
  };

  if (text.empty()) {
    error = "report line 1 (title): the output is empty";
    return false;
  }
  size_t pos = 0;
  std::vector<double> v[10];
  int alternative[10] = {};
  for (int i = 0; i < 10; ++i) {
    const Line& line = kLines[i];
    bool matched = false;
    for (int a = 0; a < 2 && line.formats[a] && !matched; ++a) {
      v[i].clear();
      size_t p = pos;
      if (MatchFormat(text, p, line.formats[a], v[i])) {
        matched = true;
        alternative[i] = a;
        pos = p;
      }
    }
    if (!matched) {
      size_t shown = pos;
      // the header and the rule start with blank lines; show the text itself
      while (shown < text.size() && text[shown] == '\n') ++shown;
      error = "report line " + std::to_string(i + 1) + " (" + line.name + "): expected \"" +
              line.formats[0] + "\"" + (line.formats[1] ? " or its other form" : "") +
              ", got " + Shown(text, shown);
      // make the expected format readable on one line
      for (size_t k = 0; (k = error.find('\n', k)) != std::string::npos;) error.replace(k, 1, "\\n");
      return false;
    }
  }
  if (pos != text.size()) {
    error = "after report line 10: unexpected " + Shown(text, pos);
    return false;
  }

  // The figures, by the table of fields: each one's line and place in it.
  RunFigures& f = r.figures;
  for (const RunField& field : RunFields()) {
    if (field.reportLine == 0) continue;  // measured by the runner, not printed
    const int line = field.reportLine - 1;
    f.*field.member = field.reportValue < 0 ? double(alternative[line] == 0)
                                            : v[line][size_t(field.reportValue)];
  }
  r.percentHeader = alternative[6] == 1;
  r.fireNumber = r.percentHeader ? 0 : int(v[6][1]);
  if (!r.percentHeader && (r.fireNumber < 1 || r.fireNumber > 100000)) {
    error = "report line 7 (header): not a number of fire sources";
    return false;
  }
  // Figures that the program cannot print, by the check every read run goes
  // through too, said on the line that holds the first of them.
  std::string why;
  const RunField* field = nullptr;
  if (!PlausibleRun(f, why, &field)) {
    const int line = field ? field->reportLine : 0;
    error = line > 0 ? "report line " + std::to_string(line) + " (" + kLines[line - 1].name +
                           "): " + why
                     : why;
    return false;
  }
  return true;
}
