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
