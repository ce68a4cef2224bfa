#include "terminal_width.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

int OutputWidth(int fd) {
  if (const char* columns = getenv("COLUMNS")) {
    char* end = nullptr;
    const long n = strtol(columns, &end, 10);
    if (*columns && !*end && n >= 20 && n <= 1000) return int(n);
  }
  winsize size{};
  if (isatty(fd) && ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) return size.ws_col;
  return 80;
}

size_t DisplayWidth(const std::string& text) {
  size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return n;
}

std::string Wrap(const std::string& text, int width, int indent) {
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
