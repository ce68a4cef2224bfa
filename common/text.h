// Text helpers for the runner and the benchmark: printf into a string, and a
// program's output quoted on one line.
#pragma once

#include <cstddef>
#include <string>

// printf into a std::string, as long as the text needs.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// `value` with `decimals` decimals (0 to 9), the very text of printf's
// "%.<decimals>f" (rounded from the exact binary value, a tie to even), at a
// fraction of its cost: the CSV and the comparison tables write millions.
std::string FixedText(double value, int decimals);
// The same, added to the end of `out`.
void AppendFixed(std::string& out, double value, int decimals);
// `value` to `digits` significant digits (1 to 17), the text of printf's
// "%.<digits>g": the comparison tables' p-values.
std::string SignificantText(double value, int digits);

// `text` as one line of at most `limit` characters: line breaks become
// " | ", control characters (escape codes) are dropped, and a longer text is
// cut with "...". For quoting a program's output in a message.
std::string OneLine(const std::string& text, size_t limit = 200);

// `text` in capitals ("avx2" -> "AVX2"), for names of instruction sets.
std::string UpperCase(std::string text);
