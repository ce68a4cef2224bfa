// Text from a file or another program made safe to print: a control
// character (ESC, BEL, CR, a C1 control) would otherwise reach the terminal
// and set its title, move the cursor or clear the screen.
#pragma once

#include <string>

// `text` with every control character shown as an escape: "\n", "\r", "\t",
// "\x1b" for the other C0 controls and DEL, "\u009b" for a C1 control
// encoded in UTF-8. Everything else is kept as it is.
std::string ShownEscaped(const std::string& text);

// The same after the bytes that are not UTF-8 are made U+FFFD, as a results
// file's text is when read: what either tool prints of a path, a name or a
// model from outside.
std::string ShownText(const std::string& text);

// Whether `fd` is a terminal that takes the escape codes a line rewritten
// in place needs: a terminal whose TERM is set and not "dumb".
bool CapableTerminal(int fd);

// The width of the terminal at `fd` in columns, else $COLUMNS, else 80.
int TerminalColumns(int fd);
