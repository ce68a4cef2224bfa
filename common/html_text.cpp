/*
 * Prepares strings and seconds for the page, escaping byte by byte and putting a dash for negative
 * or non-finite times.
 */
#include "html_text.h"

#include <cmath>

#include "text.h"

std::string HtmlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        // Tested as unsigned: UTF-8 bytes from 0x80 up would be negative in a signed char, fall
        // below 0x20 and be dropped.
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f) break;
        out += ch;
    }
  }
  return out;
}

std::string SecondsText(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return "-";
  // Hundredths, as the terminal prints the same figure: one figure, one
  // precision.
  return FixedText(seconds, 2);
}

