#include "text.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

std::string Format(const char* format, ...) {
  // Written into a small buffer first, which holds nearly every text in one
  // pass; a longer one is written again at its measured length, so that no
  // text is ever cut.
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  char small[256];
  const int length = vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string text;
  if (length > 0 && size_t(length) < sizeof small) {
    text.assign(small, size_t(length));
  } else if (length > 0) {
    text.resize(size_t(length) + 1);
    vsnprintf(&text[0], text.size(), format, again);
    text.resize(size_t(length));
  }
  va_end(again);
  return text;
}

namespace {

// To 4 decimals, a figure of the size a report holds (under 2^62 as a whole
// number of its last decimal), in integers alone: a finite double is m x 2^e
// for a whole m under 2^53, so value x 10^decimals is m x 10^decimals (under
// 2^67, exact in 128 bits) shifted by e, and the bits shifted out are the
// exact rest. The rounding to even is then that of the exact binary value,
// as printf's.
bool AppendShortFixed(std::string& out, double value, int decimals) {
  static const unsigned kScale[] = {1, 10, 100, 1000, 10000};
  if (decimals < 0 || decimals > 4 || !std::isfinite(value)) return false;
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int exponent = int((bits >> 52) & 0x7ff);
  const uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
  const uint64_t m = exponent ? mantissa | (uint64_t(1) << 52) : mantissa;
  const int e = exponent ? exponent - 1075 : -1074;
  const unsigned __int128 product = static_cast<unsigned __int128>(m) * kScale[decimals];
  constexpr unsigned __int128 kLimit = static_cast<unsigned __int128>(1) << 62;
  uint64_t whole;
  if (e >= 0) {
    if (e >= 62 || product >= (kLimit >> e)) return false;
    whole = static_cast<uint64_t>(product << e);
  } else if (-e >= 68) {
    whole = 0;  // under a quarter of the last decimal: 0
  } else {
    const int k = -e;
    const unsigned __int128 shifted = product >> k;
    if (shifted >= kLimit) return false;
    whole = static_cast<uint64_t>(shifted);
    const unsigned __int128 rest = product & ((static_cast<unsigned __int128>(1) << k) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (k - 1);
    if (rest > half || (rest == half && (whole & 1))) ++whole;
  }
  char digits[32];
  char* end = digits + sizeof digits;
  char* p = end;
  for (int i = 0; i < decimals; ++i, whole /= 10) *--p = char('0' + whole % 10);
  if (decimals > 0) *--p = '.';
  do {
    *--p = char('0' + whole % 10);
    whole /= 10;
  } while (whole);
  if (std::signbit(value)) *--p = '-';
  out.append(p, size_t(end - p));
  return true;
}

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
  if (AppendShortFixed(out, value, decimals)) return;
  // std::to_chars rounds the exact binary value as glibc's printf does; what
  // is not finite, or too long for the buffer, goes to printf itself.
  char buffer[64];
  if (std::isfinite(value) && std::fabs(value) < 1e40) {
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value,
                                                 std::chars_format::fixed, decimals);
    if (r.ec == std::errc()) {
      out.append(buffer, size_t(r.ptr - buffer));
      return;
    }
  }
  out += Format("%.*f", decimals, value);
}

std::string FixedText(double value, int decimals) {
  std::string text;
  AppendFixed(text, value, decimals);
  return text;
}

std::string SignificantText(double value, int digits) {
  char buffer[64];
  if (std::isfinite(value)) {
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value,
                                                 std::chars_format::general, digits);
    if (r.ec == std::errc()) return std::string(buffer, size_t(r.ptr - buffer));
  }
  return Format("%.*g", digits, value);
}

std::string OneLine(const std::string& text, size_t limit) {
  std::string line;
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == ' ')) --end;
  for (size_t i = 0; i < end && line.size() <= limit; ++i) {
    const unsigned char c = text[i];
    if (c == 0x1b) {  // an escape sequence: ESC [ parameters final-byte, or ESC and one more
      if (i + 1 < end && text[i + 1] == '[') {
        i += 2;
        while (i < end && !(text[i] >= 0x40 && text[i] <= 0x7e)) ++i;
      } else {
        ++i;
      }
    } else if (c == '\n') {
      line += " | ";
    } else if (c == '\t') {
      line += ' ';
    } else if (c >= 0x20 && c != 0x7f) {
      line += char(c);
    }
  }
  if (line.size() > limit) line = line.substr(0, limit - 3) + "...";
  return line;
}


std::string UpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}
