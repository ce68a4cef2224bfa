// A text's lines, without their line breaks: what the tests of the text
// outputs read line by line.
#pragma once

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
