#include "text.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>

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

void AppendFixed(std::string& out, double value, int decimals) {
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
