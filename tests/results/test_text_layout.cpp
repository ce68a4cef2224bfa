// The text layout every table and note goes through (wrapping, columns and
// Markdown tables), written straight into one string for speed, against
// plain references that build each word, line and cell as a string of its
// own: the same text to the byte, over seeded words of ASCII and UTF-8,
// blanks, line breaks and the characters Markdown escapes, at every width
// and indent.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "terminal_width.h"
#include "text_table.h"

namespace {

std::string PlainWrap(const std::string& text, int width, int indent) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  std::string out, line;
  const std::string pad(size_t(indent), ' ');
  for (const std::string& w : words) {
    if (!line.empty() && DisplayWidth(line) + 1 + DisplayWidth(w) > size_t(width)) {
      out += line + "\n";
      line = pad;
    }
    line += (line.empty() || line == pad ? "" : " ") + w;
  }
  if (!line.empty() && line != pad) out += line + "\n";
  return out;
}

std::string PlainColumns(const std::vector<std::vector<std::string>>& rows,
                         const std::string& align) {
  std::vector<size_t> widths;
  for (const auto& row : rows)
    for (size_t i = 0; i < row.size(); ++i) {
      if (widths.size() <= i) widths.push_back(0);
      widths[i] = std::max(widths[i], row[i].size());
    }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) line += "  ";
      const std::string pad(widths[i] - row[i].size(), ' ');
      line += i < align.size() && align[i] == 'l' ? row[i] + pad : pad + row[i];
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

std::string PlainMarkdownText(const std::string& text) {
  std::string out;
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
  return out;
}

std::string PlainMarkdownTable(const std::vector<std::vector<std::string>>& rows,
                               const std::string& align) {
  if (rows.empty()) return "";
  const size_t columns = rows.front().size();
  auto line = [&](const std::vector<std::string>& row) {
    std::string text = "|";
    for (size_t i = 0; i < columns; ++i)
      text += " " + PlainMarkdownText(i < row.size() ? row[i] : "") + " |";
    return text + "\n";
  };
  std::string out = line(rows.front()) + "|";
  for (size_t i = 0; i < columns; ++i) out += i < align.size() && align[i] == 'l' ? " :--- |" : " ---: |";
  out += "\n";
  for (size_t r = 1; r < rows.size(); ++r) out += line(rows[r]);
  return out;
}

// A seeded piece of text: words of ASCII, of two- and three-byte UTF-8 and
// of Markdown's own characters, between runs of blanks and line breaks.
std::string Piece(std::mt19937_64& random, size_t most) {
  static const char* const kBits[] = {"a", "fire", "1.23", "é", "€", "|", "<", ">", "[", "]",
                                      "&", "`", "\\", "\r",
                                      " ", "  ", "\n", "emberlux-sse2-flip", "-", "x"};
  std::string text;
  const size_t n = random() % (most + 1);
  for (size_t i = 0; i < n; ++i) text += kBits[random() % (sizeof kBits / sizeof *kBits)];
  return text;
}

TEST(TextLayout, WrapsAsThePlainWordByWordWrap) {
  std::mt19937_64 random(31);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = Piece(random, 40);
    const int width = int(random() % 30), indent = int(random() % 6);
    ASSERT_EQ(Wrap(text, width, indent), PlainWrap(text, width, indent))
        << "\"" << text << "\" at width " << width << ", indent " << indent;
  }
}

TEST(TextLayout, LaysTablesOutAsThePlainCellByCellWriters) {
  std::mt19937_64 random(37);
  for (int i = 0; i < 3000; ++i) {
    std::vector<std::vector<std::string>> rows(1 + random() % 5);
    const size_t columns = 1 + random() % 5;
    for (auto& row : rows) {
      // ragged rows too: a row may be shorter or longer than the head
      row.resize(i % 7 == 0 ? random() % (columns + 2) : columns);
      for (std::string& cell : row) cell = Piece(random, 4);
    }
    std::string align;
    for (size_t c = 0; c < random() % (columns + 2); ++c) align += random() % 2 ? 'l' : 'r';
    ASSERT_EQ(Columns(rows, align), PlainColumns(rows, align)) << "table " << i;
    ASSERT_EQ(MarkdownTable(rows, align), PlainMarkdownTable(rows, align)) << "table " << i;
  }
}

}  // namespace
