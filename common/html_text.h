// Text for the report's page: whatever came from a results file (labels, CPU
// names, context values) is the user's data and goes out escaped, and every
// number is printed one way, so the same files make the same bytes.
#pragma once

#include <string>

// `text` safe inside HTML or SVG text and inside a quoted attribute: & < > " '
// become entities, and control characters (other than tab and line feed),
// which no page shows, are dropped.
std::string HtmlText(const std::string& text);

// Seconds to the hundredth as the program prints them ("1.23"), to the
// millisecond where a median of an even count falls between two ("1.235"). "-" for
// what is not a number a run can have (never "nan" on the page).
std::string SecondsText(double seconds);

