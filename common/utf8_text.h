// Text that is not UTF-8 (a host name or a library's path in another
// encoding, a byte cut off a file) made valid, so that a JSON writer or
// reader never stops on it.
#pragma once

#include <cstddef>
#include <string>

// `text` with every byte that does not belong to a well-formed UTF-8
// sequence (a stray continuation byte, a cut sequence, an overlong form, a
// surrogate, a code point past U+10FFFF) replaced by U+FFFD. `replaced`, when
// given, is set to how many bytes were.
std::string ValidUtf8(const std::string& text, size_t* replaced = nullptr);
