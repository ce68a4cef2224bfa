// Text from a file or another program made safe for each output: valid
// UTF-8 for JSON.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
