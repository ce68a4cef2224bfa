#include "utf8_text.h"

namespace {

constexpr const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed sequence at text[i], or 0.
size_t SequenceAt(const std::string& text, size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
  // 0xC0 and 0xC1 are left out, as they could only begin an overlong form of an ASCII character.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // Tested before the loop, which would otherwise read past the end of a cut sequence.
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[i + k]);
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

}  // namespace

std::string ValidUtf8(const std::string& text, size_t* replaced) {
  // Results files are almost all ASCII: runs of good bytes are copied whole,
  // so only a bad byte costs more than a look.
  std::string out;
  out.reserve(text.size());
  size_t count = 0, good = 0;  // text[good, i) is well formed and not yet copied
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t length = SequenceAt(text, i);
    if (length > 0) {
      i += length;
      continue;
    }
    out.append(text, good, i - good);
    out += kReplacement;
    ++count;
    good = ++i;
  }
  out.append(text, good, text.size() - good);
  if (replaced) *replaced = count;
  return out;
}
