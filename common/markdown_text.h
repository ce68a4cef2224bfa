// Text from a results file made inert in Markdown: a label or a CPU model
// that holds "<script>", "<img onerror=...>", a link or a '|' must show as
// the text it is, not become markup or split a table's row.
#pragma once

#include <string>

// `text` with '&', '<' and '>' as HTML entities, '\\', '`', '[', ']' and '|'
// escaped with a backslash, and line breaks as spaces.
std::string MarkdownText(const std::string& text);
// The same, added to the end of `out`.
void AppendMarkdownText(std::string& out, const std::string& text);
