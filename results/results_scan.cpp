#include "results_scan.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "context_fields.h"
#include "result_reader.h"
#include "run_fields.h"
#include "terminal_text.h"
#include "text.h"

namespace {

// A number as the JSON parser takes it: whole when it has neither fraction
// nor exponent and fits 64 bits (signed if negative, unsigned if not), else a
// double; `value` is what get<double>() gives for either.
struct Number {
  bool whole = false;
  bool negative = false;
  uint64_t magnitude = 0;
  double value = 0;
};

// is_number_integer() and get<long long>() within [low, high], for bounds
// that are not negative: a negative whole number is in range only as -0.
bool WholeIn(const Number& n, long long low, long long high, long long& out) {
  if (!n.whole || (n.negative && n.magnitude != 0)) return false;
  if (n.magnitude > uint64_t(high)) return false;
  out = (long long)n.magnitude;
  return out >= low;
}

struct Scanner {
  const char* p;
  const char* end;
  int depth = 0;

  bool Digit() const { return p < end && *p >= '0' && *p <= '9'; }

  static uint64_t Eight(const char* at) {
    uint64_t eight;
    std::memcpy(&eight, at, sizeof eight);
    return eight;
  }

  void Space() {
    // Most calls find no blank at all; the writer's indentation goes eight
    // blanks at a time (a third of a file is indentation).
    static constexpr uint64_t kEightBlanks = 0x2020202020202020ull;
    while (p < end && static_cast<unsigned char>(*p) <= ' ') {
      if (*p == ' ') {
        while (end - p >= 8 && Eight(p) == kEightBlanks) p += 8;
        while (p < end && *p == ' ') ++p;
      } else if (*p == '\n' || *p == '\r' || *p == '\t') {
        ++p;
      } else {
        return;
      }
    }
  }

  // Past the plain bytes of a string, eight at a time while none of the
  // eight is a quote, a backslash or a control character, then one by one.
  void PlainBytes() {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    auto anyZero = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    while (end - p >= 8) {
      const uint64_t x = Eight(p);
      if (anyZero(x ^ (kOnes * '"')) | anyZero(x ^ (kOnes * '\\')) | ((x - kOnes * 0x20) & ~x & kHighs))
        break;
      p += 8;
    }
    while (p < end && Plain(*p)) ++p;
  }

  // The bytes that go on within a string unread: not its closing quote, not
  // an escape and not a control character (which would be an error).
  static bool Plain(char c) {
    static const auto kPlain = [] {
      std::array<bool, 256> plain{};
      for (int b = 0x20; b < 256; ++b) plain[size_t(b)] = b != '"' && b != '\\';
      return plain;
    }();
    return kPlain[static_cast<unsigned char>(c)];
  }

  bool Take(char c) {
    Space();
    if (p < end && *p == c) {
      ++p;
      return true;
    }
    return false;
  }

  bool Next(char c) {
    Space();
    return p < end && *p == c;
  }

  bool Literal(std::string_view word) {
    Space();
    if (size_t(end - p) < word.size() || std::string_view(p, word.size()) != word) return false;
    p += word.size();
    return true;
  }

  bool Hex4(unsigned& unit) {
    if (end - p < 4) return false;
    unit = 0;
    for (int i = 0; i < 4; ++i, ++p) {
      const char c = *p;
      unit <<= 4;
      if (c >= '0' && c <= '9') unit |= unsigned(c - '0');
      else if (c >= 'a' && c <= 'f') unit |= unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') unit |= unsigned(c - 'A' + 10);
      else return false;
    }
    return true;
  }

  static void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += char(code);
    } else if (code < 0x800) {
      out += char(0xC0 | (code >> 6));
      out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += char(0xE0 | (code >> 12));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    } else {
      out += char(0xF0 | (code >> 18));
      out += char(0x80 | ((code >> 12) & 0x3F));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    }
  }

  // A string, its escapes undone, into `out` (or only checked, if null). A
  // control character, a bad escape or a lone surrogate is a syntax error.
  bool String(std::string* out) {
    if (!Take('"')) return false;
    const char* start = p;
    for (;;) {
      PlainBytes();
      if (p >= end || static_cast<unsigned char>(*p) < 0x20) return false;
      if (out) out->append(start, p);
      if (*p++ == '"') return true;
      if (p >= end) return false;
      const char e = *p++;
      char plain = 0;
      switch (e) {
        case '"': plain = '"'; break;
        case '\\': plain = '\\'; break;
        case '/': plain = '/'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'u': {
          unsigned code;
          if (!Hex4(code) || (code >= 0xDC00 && code <= 0xDFFF)) return false;
          if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low;
            if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return false;
            p += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          if (out) AppendUtf8(*out, code);
          break;
        }
        default: return false;
      }
      if (plain && out) *out += plain;
      start = p;
    }
  }

  // An object's key and its colon; a key with an escape is left to the full
  // reader, since it may spell a key the reader knows.
  bool Key(std::string_view& key) {
    if (!Take('"')) return false;
    const char* start = p;
    PlainBytes();
    if (p >= end || *p != '"') return false;
    key = std::string_view(start, size_t(p - start));
    ++p;
    return Take(':');
  }

  bool ReadNumber(Number& n) {
    Space();
    const char* start = p;
    n = Number();
    if (p < end && *p == '-') {
      n.negative = true;
      ++p;
    }
    // The digits as one whole number m while they are read, for the usual
    // number (at most 19 digits, or 15 with a fraction); it is not used past
    // that, where it may have wrapped.
    uint64_t m = 0;
    const char* digits = p;
    if (p < end && *p == '0') {
      ++p;
    } else if (p < end && *p >= '1' && *p <= '9') {
      for (; Digit(); ++p) m = m * 10 + unsigned(*p - '0');
    } else {
      return false;
    }
    const ptrdiff_t wholeDigits = p - digits;
    ptrdiff_t decimals = -1;
    if (p < end && *p == '.') {
      ++p;
      if (!Digit()) return false;
      const char* fraction = p;
      for (; Digit(); ++p) m = m * 10 + unsigned(*p - '0');
      decimals = p - fraction;
    }
    bool exponent = false;
    if (p < end && (*p == 'e' || *p == 'E')) {
      ++p;
      if (p < end && (*p == '+' || *p == '-')) ++p;
      if (!Digit()) return false;
      while (Digit()) ++p;
      exponent = true;
    }
    // With a fraction of at most 15 digits in all, m and 10^decimals are
    // exact in a double, so the one rounding of m / 10^decimals is the
    // nearest double to the number, as std::from_chars gives it.
    static const double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (!exponent && decimals >= 0 && wholeDigits + decimals <= 15) {
      n.value = double(m) / kPowers[decimals];
      if (n.negative) n.value = -n.value;
      return true;
    }
    const bool whole = !exponent && decimals < 0;
    if (whole) {
      bool fits = wholeDigits <= 19;  // under 10^19, within 64 bits
      if (!fits) {
        m = 0;
        fits = true;
        for (const char* d = digits; d < p && fits; ++d) {
          const unsigned digit = unsigned(*d - '0');
          if (m > (UINT64_MAX - digit) / 10) fits = false;
          else m = m * 10 + digit;
        }
      }
      if (n.negative && m > (uint64_t(1) << 63)) fits = false;
      if (fits) {
        n.whole = true;
        n.magnitude = m;
        n.value = n.negative ? double(m == (uint64_t(1) << 63) ? INT64_MIN : -int64_t(m))
                             : double(m);
        return true;
      }
    }
    // A whole number past 64 bits is a double, as it is to the parser; one
    // out of a double's range is refused.
    const std::from_chars_result r = std::from_chars(start, p, n.value);
    return r.ec == std::errc() && r.ptr == p && std::isfinite(n.value);
  }

  template <typename Each>
  bool Object(Each each) {
    if (!Take('{') || ++depth > kResultsMaxDepth) return false;
    if (Take('}')) return --depth, true;
    do {
      std::string_view key;
      if (!Key(key) || !each(key)) return false;
    } while (Take(','));
    return Take('}') && (--depth, true);
  }

  template <typename Each>
  bool Array(Each each) {
    if (!Take('[') || ++depth > kResultsMaxDepth) return false;
    if (Take(']')) return --depth, true;
    size_t index = 0;
    do {
      if (!each(index++)) return false;
    } while (Take(','));
    return Take(']') && (--depth, true);
  }

  // Any value, checked as the parser would check it, and passed over.
  bool Skip() {
    Space();
    if (p >= end) return false;
    switch (*p) {
      case '{':
        if (!Take('{') || ++depth > kResultsMaxDepth) return false;
        if (Take('}')) return --depth, true;
        do {
          if (!String(nullptr) || !Take(':') || !Skip()) return false;
        } while (Take(','));
        return Take('}') && (--depth, true);
      case '[': return Array([&](size_t) { return Skip(); });
      case '"': return String(nullptr);
      case 't': return Literal("true");
      case 'f': return Literal("false");
      case 'n': return Literal("null");
      default: return SkipNumber();
    }
  }

  // A number passed over: a short one without an exponent is within a
  // double's range for sure (0, or between 1e-30 and 1e30), so only its form
  // is checked; any other is read whole, as ReadNumber reads it. Most of a
  // file is the summaries' numbers, which the reader passes over.
  // Past a run of digits, eight at a time while all eight are digits (the
  // summaries' numbers have 16 to 20), then one by one. The test is exact for
  // the lowest byte that is not a digit, since no byte below it borrows or
  // carries.
  void Digits() {
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    while (end - p >= 8) {
      const uint64_t x = Eight(p);
      if (((x - 0x3030303030303030ull) | (x + 0x4646464646464646ull)) & kHighs) break;
      p += 8;
    }
    while (Digit()) ++p;
  }

  bool SkipNumber() {
    const char* start = p;
    if (p < end && *p == '-') ++p;
    if (p < end && *p == '0') {
      ++p;
    } else if (p < end && *p >= '1' && *p <= '9') {
      Digits();
    } else {
      return false;
    }
    if (p < end && *p == '.') {
      ++p;
      if (!Digit()) return false;
      Digits();
    }
    if (p - start <= 30 && !(p < end && (*p == 'e' || *p == 'E'))) return true;
    p = start;
    Number n;
    return ReadNumber(n);
  }

  bool Boolean(bool& value) {
    if (Next('t')) return value = true, Literal("true");
    if (Next('f')) return value = false, Literal("false");
    return false;
  }

  // A whole number as its JSON dump writes it ("-0" reads as 0).
  static std::string WholeText(const Number& n) {
    return n.negative && n.magnitude != 0 ? "-" + std::to_string(n.magnitude)
                                          : std::to_string(n.magnitude);
  }

  // A scalar of the context as the reader shows it: a string's text, or the
  // JSON dump of null, a boolean or a whole number. False for what is shown
  // through a dump that is not simply the text (a float, an object, an array).
  enum class Kind { String, Null, Other };
  bool Piece(std::string& piece, Kind& kind) {
    if (Next('"')) {
      std::string s;
      if (!String(&s)) return false;
      piece = ShownEscaped(s);
      kind = Kind::String;
      return true;
    }
    kind = Next('n') ? Kind::Null : Kind::Other;
    for (const char* word : {"null", "true", "false"})
      if (Next(word[0])) return piece = word, Literal(word);
    Number n;
    if (!Next('-') && !Digit()) return false;
    if (!ReadNumber(n) || !n.whole) return false;
    piece = WholeText(n);
    return true;
  }

  // A context entry as text: unknown when null or an empty string; an
  // array's items joined by "; " (unknown if that leaves nothing).
  bool ContextText(std::string& out) {
    std::string piece;
    Kind kind;
    if (Next('[')) {
      std::string joined;
      if (!Array([&](size_t) {
            if (Next('[') || Next('{') || !Piece(piece, kind)) return false;
            joined += (joined.empty() ? "" : "; ") + piece;
            return true;
          }))
        return false;
      out = joined.empty() ? kUnknown : joined;
      return true;
    }
    if (Next('{') || !Piece(piece, kind)) return false;
    out = kind == Kind::Null || (kind == Kind::String && piece.empty()) ? kUnknown : piece;
    return true;
  }

  bool Run(RunFigures& run, int& round, std::string& disturbed, size_t place) {
    const std::vector<RunField>& fields = RunFields();
    // The keys as views, measured once rather than at every key of every run.
    static const std::vector<std::string_view> keys = [&] {
      std::vector<std::string_view> k;
      for (const RunField& f : fields) k.emplace_back(f.json);
      return k;
    }();
    // The fields in the order their keys are written: sorted, as the
    // writer's objects keep them.
    static const std::vector<size_t> written = [&] {
      std::vector<size_t> order(keys.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
      return order;
    }();
    uint32_t seen = 0;
    bool roundSeen = false;
    long long given = 0;
    size_t next = 0;
    round = int(place) + 1;
    bool disturbedSeen = false;
    const bool read = Object([&](std::string_view key) {
      if (key == "disturbed") {
        if (disturbedSeen) return false;
        disturbedSeen = true;
        std::string s;
        if (!Next('"')) return Skip();
        if (!String(&s)) return false;
        disturbed = OneLine(ShownEscaped(s), 80);
        return true;
      }
      if (key == "round") {
        if (roundSeen) return false;
        roundSeen = true;
        if (Next('-') || Digit()) {
          Number n;
          if (!ReadNumber(n)) return false;
          if (WholeIn(n, 1, 1000000, given)) round = int(given);
          return true;
        }
        return Skip();
      }
      // The keys come in the writer's order: the one after the last is tried first.
      for (size_t k = 0; k < fields.size(); ++k) {
        const size_t place = (next + k) % fields.size(), i = written[place];
        if (key.size() != keys[i].size() || key != keys[i]) continue;
        next = place + 1;
        if (seen & (1u << i)) return false;
        seen |= 1u << i;
        if (fields[i].kind == FieldKind::Flag) {
          bool flag;
          if (!Boolean(flag)) return false;
          run.*fields[i].member = flag ? 1 : 0;
          return true;
        }
        Number n;
        if (!ReadNumber(n)) return false;
        // A total is a whole number of at least 0; anything else the whole
        // reader refuses, with its reason.
        if (fields[i].kind == FieldKind::Total && (!n.whole || n.negative)) return false;
        run.*fields[i].member = n.value;
        return true;
      }
      return Skip();
    });
    // Every field of the report and the runner's; the totals come all
    // together or not at all.
    static const uint32_t required = [&] {
      uint32_t mask = 0;
      for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].kind != FieldKind::Total) mask |= 1u << i;
      return mask;
    }();
    return read && (seen & required) == required;
  }

  bool Build(SetBuild& build) {
    enum { kName = 1, kKernel = 2, kPresents = 4, kSources = 8, kSdl = 16, kRefused = 32, kRuns = 64 };
    unsigned seen = 0;
    auto once = [&](unsigned bit) {
      const bool first = !(seen & bit);
      seen |= bit;
      return first;
    };
    bool failuresSeen = false;
    const bool read = Object([&](std::string_view key) {
      std::string s;
      if (key == "name" || key == "kernel") {
        if (!once(key == "name" ? kName : kKernel) || !Next('"') || !String(&s)) return false;
        (key == "name" ? build.name : build.kernel) = ShownEscaped(s);
        return true;
      }
      if (key == "presents") return once(kPresents) && Boolean(build.presents);
      if (key == "sources") {
        Number n;
        long long sources;
        if (!once(kSources) || !ReadNumber(n) || !WholeIn(n, 0, 1000000, sources)) return false;
        build.sources = int(sources);
        return true;
      }
      if (key == "sdl") return once(kSdl) && ContextText(build.sdl);
      if (key == "refused") {
        if (!once(kRefused)) return false;
        if (!Next('"')) return Skip();
        if (!String(&s)) return false;
        build.refused = OneLine(s, 40);
        return true;
      }
      if (key == "failures") {
        if (failuresSeen) return false;  // the whole reader says what it makes of that
        failuresSeen = true;
        if (!Next('[')) return Skip();
        build.failedRuns = 0;
        return Array([&](size_t) {
          ++build.failedRuns;
          return Skip();
        });
      }
      if (key == "runs") {
        if (!once(kRuns) || !Next('[')) return false;
        return Array([&](size_t place) {
          if (!Next('{')) return false;
          build.runs.emplace_back();
          build.rounds.emplace_back();
          build.disturbed.emplace_back();
          return Run(build.runs.back(), build.rounds.back(), build.disturbed.back(), place);
        });
      }
      return Skip();
    });
    // Text(b, "sdl") of a build without one
    if (!(seen & kSdl)) build.sdl = kUnknown;
    return read && (seen | kSdl | kRefused) == 127u;
  }
};

}  // namespace

bool ScanResults(const std::string& text, ResultSet& set) {
  const std::vector<ContextField>& fields = ContextFields();
  std::vector<std::string> context(fields.size(), kUnknown);
  std::string runsPerBuild = kUnknown, warmupRuns = kUnknown;
  std::vector<SetBuild> builds;
  bool formatRight = false, complete = true;
  long long version = 0, roundsDone = -1, roundsPlanned = -1;
  uint64_t seen = 0;
  auto once = [&](int bit) {
    const bool first = !(seen & (uint64_t(1) << bit));
    seen |= uint64_t(1) << bit;
    return first;
  };
  Scanner in{text.data(), text.data() + text.size()};
  auto count = [&](long long& out) {
    Number n;
    if (in.Next('-') || in.Digit()) {
      if (!in.ReadNumber(n)) return false;
      if (!WholeIn(n, 0, 1000000, out)) out = -1;
      return true;
    }
    out = -1;
    return in.Skip();
  };
  const bool read = in.Object([&](std::string_view key) {
    if (key == "format") {
      std::string s;
      formatRight = once(0) && in.Next('"') && in.String(&s) && s == kResultsFormat;
      return formatRight;
    }
    if (key == "formatVersion") {
      Number n;
      return once(1) && in.ReadNumber(n) && WholeIn(n, 1, kResultsFormatVersion, version);
    }
    if (key == "context") {
      if (!once(2) || !in.Next('{')) return false;
      uint64_t contextSeen = 0;
      return in.Object([&](std::string_view name) {
        for (size_t i = 0; i < fields.size(); ++i) {
          if (name != fields[i].json) continue;
          if (contextSeen & (uint64_t(1) << i)) return false;
          contextSeen |= uint64_t(1) << i;
          return in.ContextText(context[i]);
        }
        return in.Skip();
      });
    }
    if (key == "builds") {
      if (!once(3) || !in.Next('[')) return false;
      return in.Array([&](size_t) {
        if (!in.Next('{')) return false;
        builds.emplace_back();
        return in.Build(builds.back());
      });
    }
    if (key == "runsPerBuild") return once(4) && in.ContextText(runsPerBuild);
    if (key == "warmupRuns") return once(5) && in.ContextText(warmupRuns);
    if (key == "complete") {
      if (!once(6)) return false;
      if (in.Next('t') || in.Next('f')) return in.Boolean(complete);
      complete = true;
      return in.Skip();
    }
    if (key == "roundsDone") return once(7) && count(roundsDone);
    if (key == "roundsPlanned") return once(8) && count(roundsPlanned);
    return in.Skip();
  });
  in.Space();
  if (!read || in.p != in.end || !formatRight || !(seen & 2) || !(seen & 4) || !(seen & 8))
    return false;

  set.formatVersion = int(version);
  set.context.clear();
  for (size_t i = 0; i < fields.size(); ++i) {
    set.context.push_back({fields[i].shown, context[i]});
    const std::string name = fields[i].json;
    if (name == "label") set.label = context[i];
    else if (name == "machineId") set.machineId = context[i];
    else if (name == "startTime") set.startTime = context[i];
    else if (name == "setId") set.setId = context[i];
    else if (name == "processor") set.cpuModel = context[i];
    else if (name == "version") set.version = context[i];
  }
  set.context.push_back({"Runs per build", runsPerBuild});
  set.context.push_back({"Warm-up runs", warmupRuns});
  set.builds = std::move(builds);
  set.complete = complete;
  set.roundsDone = int(roundsDone);
  set.roundsPlanned = int(roundsPlanned);
  set.roundsRecorded = set.formatVersion >= 3;
  return true;
}
