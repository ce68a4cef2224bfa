// The page's one stylesheet, inline: for a wide screen, a phone and paper.
#pragma once

extern const char* const kPageStyle;
