/*
 * Picks a column count for a descriptor and wraps text to it. SayOnStderr puts the tool's name
 * before the message and, on a terminal, passes it to FittedLines, which splits it at newlines and
 * gives each line that isn't blank to Wrap. Widths count every UTF-8 byte except continuation
 * bytes.
 */
#include "terminal_width.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int OutputWidth(int fd) {
  if (const char* columns = getenv("COLUMNS")) {
    char* end = nullptr;
    const long n = strtol(columns, &end, 10);
    // The whole string must be a number in range: "80x" or "10" falls through to the terminal's
    // own width.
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
  // Each line written straight into the result, its width counted as it
  // grows (a UTF-8 text's width is the sum of its words' and blanks').
  std::string out;
  out.reserve(text.size() + 16);
  size_t lineWidth = 0;
  bool lineEmpty = true, atIndent = false;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ' || text[i] == '\n') {
      ++i;
      continue;
    }
    size_t end = i, wordWidth = 0;
    for (; end < text.size() && text[end] != ' ' && text[end] != '\n'; ++end)
      wordWidth += (static_cast<unsigned char>(text[end]) & 0xc0) != 0x80;
    // At width 10 and indent 2, "aaaa bbbb cc" breaks before "cc", as 9 + 1 + 2 exceeds 10. An
    // empty line never breaks, so an overlong first word leaves no blank line above it.
    if (!lineEmpty && lineWidth + 1 + wordWidth > size_t(width)) {
      out += '\n';
      out.append(size_t(indent), ' ');
      lineWidth = size_t(indent);
      lineEmpty = indent <= 0;
      // The indent already separates the next word from the margin, so no joining blank is added.
      atIndent = true;
    }
    if (!lineEmpty && !atIndent) {
      out += ' ';
      ++lineWidth;
    }
    out.append(text, i, end - i);
    lineWidth += wordWidth;
    lineEmpty = atIndent = false;
    i = end;
  }
  if (!lineEmpty) out += '\n';
  return out;
}

std::string FittedLines(const std::string& message, int width) {
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t end = message.find('\n', start);
    const std::string line = message.substr(start, end == std::string::npos ? end : end - start);
    // Wrap returns nothing for a line of blanks, so its newline is supplied here.
    out += line.find_first_not_of(' ') == std::string::npos ? "\n" : Wrap(line, width);
    // A newline that ends the message adds no empty line after it.
    if (end == std::string::npos || end + 1 == message.size()) return out;
    start = end + 1;
  }
}

void SayOnStderr(const char* tool, const std::string& message) {
  const std::string line = std::string(tool) + ": " + message;
  // A log or a pipe keeps each message on one line, for grep.
  if (isatty(2))
    fputs(FittedLines(line, OutputWidth(2)).c_str(), stderr);
  else
    fprintf(stderr, "%s\n", line.c_str());
  fflush(stderr);
}
