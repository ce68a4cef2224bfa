// How wide a command's text may run, and text wrapped to it, so that an
// 80-column terminal shows every line whole.
#pragma once

#include <string>

// The width for output on `fd`: COLUMNS when it holds a width (20 to 1000),
// else the terminal's own when `fd` is one, else 80 (a pipe, a file).
int OutputWidth(int fd);

// The characters `text` takes on a terminal: UTF-8 counted by character.
size_t DisplayWidth(const std::string& text);

// `text` (one paragraph) wrapped on blanks into lines of at most `width`
// characters, the lines after the first indented by `indent` blanks; a word
// longer than a line stands alone on its line. Each line ends in '\n'.
std::string Wrap(const std::string& text, int width, int indent = 2);

// `message` (lines split at '\n') with each line wrapped to `width`, the
// rows a line wraps onto indented by 2: what standard error shows of it.
std::string FittedLines(const std::string& message, int width);

// Prints "tool: message" on standard error: on a terminal fitted to its
// width (OutputWidth(2)), so that a notice or a refusal reads whole at 80
// columns; elsewhere (a log, a pipe) on one line.
void SayOnStderr(const char* tool, const std::string& message);
