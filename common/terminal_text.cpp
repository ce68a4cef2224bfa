/*
 * Makes text printable by spelling out its control characters, and asks the system what the
 * terminal behind a descriptor can do and how wide it is.
 */
#include "terminal_text.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "text.h"
#include "utf8_text.h"

std::string ShownEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      out += Format("\\x%02x", c);
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080 to U+009F
      out += Format("\\u%04x", next);
      ++i;
    } else {
      out += char(c);
    }
  }
  return out;
}

// Repair comes first: a lone 0x9B byte would pass through ShownEscaped unchanged, but ValidUtf8
// has already made it U+FFFD.
std::string ShownText(const std::string& text) { return ShownEscaped(ValidUtf8(text)); }

bool CapableTerminal(int fd) {
  const char* term = getenv("TERM");
  return isatty(fd) && term && *term && strcmp(term, "dumb") != 0;
}

int TerminalColumns(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  const char* columns = getenv("COLUMNS");
  const int given = columns ? atoi(columns) : 0;
  return given > 0 ? given : 80;
}
