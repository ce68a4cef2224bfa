/*
 * Escapes text in one pass: a run of ordinary bytes is copied whole, then the special byte that
 * ended it is replaced, and the returning form is only a wrapper round the appending one.
 */
#include "markdown_text.h"

#include <array>

std::string MarkdownText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  AppendMarkdownText(out, text);
  return out;
}

void AppendMarkdownText(std::string& out, const std::string& text) {
  // What needs no escape goes in whole, a run at a time: most of a table.
  static const auto kSpecial = [] {
    std::array<bool, 256> special{};
    for (const unsigned char c : std::string("&<>\\`[]|\n\r")) special[c] = true;
    return special;
  }();
  for (size_t i = 0; i < text.size();) {
    size_t plain = i;
    while (plain < text.size() && !kSpecial[static_cast<unsigned char>(text[plain])]) ++plain;
    out.append(text, i, plain - i);
    if (plain == text.size()) return;
    // The next run starts after the special byte: "a|b" is added as "a", then "\|", then "b".
    i = plain + 1;
    const char c = text[plain];
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\\': case '`': case '[': case ']': case '|': out += '\\'; out += c; break;
      // Each break gives its own space, so "\r\n" becomes two.
      case '\n': case '\r': out += ' '; break;
      default: out += c;
    }
  }
}
