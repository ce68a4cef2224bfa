// Text from a file or another program made safe for each output: valid
// UTF-8 for JSON, control characters escaped for a terminal, no formula in a
// CSV cell, no markup in Markdown.
#include <gtest/gtest.h>

#include <string>

#include "markdown_text.h"
#include "run_fields.h"
#include "terminal_text.h"
#include "utf8_text.h"

namespace {

TEST(HostileText, InvalidUtf8IsReplacedByteByByte) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
    size_t replaced;
  } cases[] = {
      {"plain", "plain", 0},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xA5", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xA5", 0},
      {"h\xFFst", "h" + fffd + "st", 1},
      {"\x80", fffd, 1},                        // a stray continuation byte
      {"cut \xE2\x82", "cut " + fffd + fffd, 2},  // a sequence cut short
      {"\xC0\xAF", fffd + fffd, 2},             // an overlong '/'
      {"\xE0\x80\xAF", fffd + fffd + fffd, 3},  // an overlong in three bytes
      {"\xED\xA0\x80", fffd + fffd + fffd, 3},  // a surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd, 4},  // past U+10FFFF
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", 0},          // U+10FFFF itself
  };
  for (const Case& c : cases) {
    size_t replaced = 99;
    EXPECT_EQ(ValidUtf8(c.in, &replaced), c.out) << c.in;
    EXPECT_EQ(replaced, c.replaced) << c.in;
  }
}

TEST(HostileText, ControlCharactersShownEscaped) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"AMD EPYC 7B13", "AMD EPYC 7B13"},
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},  // sets the terminal's title
      {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},        // clears the screen
      {"over\rwrite", "over\\rwrite"},
      {"two\nlines\tand tab", "two\\nlines\\tand tab"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xC2\x9B" "2J", "c1 \\u009b2J"},  // CSI as one UTF-8 character
      {"caf\xC3\xA9 \xC2\xA0", "caf\xC3\xA9 \xC2\xA0"},  // letters and a no-break space kept
  };
  for (const Case& c : cases) EXPECT_EQ(ShownEscaped(c.in), c.out) << c.out;
}

TEST(HostileText, CsvCellsAreNeverFormulas) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"here", "here"},
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
      {"+1+1", "'+1+1"},
      {"-rf", "'-rf"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""},
      {"a,b", "\"a,b\""},
      {"mid=dle", "mid=dle"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvCell(c.in), c.out) << c.in;
}

TEST(HostileText, MarkdownCellsAreInert) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"emberlux-sse2 x86_64", "emberlux-sse2 x86_64"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
      {"a|b", "a\\|b"},
      {"[click](javascript:alert(1))", "\\[click\\](javascript:alert(1))"},
      {"`code`", "\\`code\\`"},
      {"back\\|slash", "back\\\\\\|slash"},
      {"&amp;", "&amp;amp;"},
      {"two\nlines", "two lines"},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkdownText(c.in), c.out) << c.in;
}

}  // namespace
