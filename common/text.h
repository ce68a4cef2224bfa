// Text helpers for the runner and the benchmark: printf into a string, and a
// program's output quoted on one line.
#pragma once

#include <cstddef>
#include <string>

// printf into a std::string, as long as the text needs.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// `text` as one line of at most `limit` characters: line breaks become
// " | ", control characters (escape codes) are dropped, and a longer text is
// cut with "...". For quoting a program's output in a message.
std::string OneLine(const std::string& text, size_t limit = 200);

// `text` in capitals ("avx2" -> "AVX2"), for names of instruction sets.
std::string UpperCase(std::string text);
