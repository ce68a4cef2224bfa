#include "markdown_text.h"

std::string MarkdownText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  AppendMarkdownText(out, text);
  return out;
}

void AppendMarkdownText(std::string& out, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\\': case '`': case '[': case ']': case '|': out += '\\'; out += c; break;
      case '\n': case '\r': out += ' '; break;
      default: out += c;
    }
  }
}
