/*
 * Byte-level text helpers: a strict UTF-8 and NUL check, cutting at a character boundary, ASCII
 * lower-casing, percent encoding and shortest double text.
 */
#include "core/text.h"

#include <charconv>

namespace zelvana::core {

bool IsStorableText(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0) {
      return false;
    }
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length;
    uint32_t code;
    // Lead bytes c2–df, e0–ef and f0–f4 start 2-, 3- and 4-byte sequences. Their low bits begin
    // the code point.
    if (c >= 0xc2 && c <= 0xdf) {
      length = 2, code = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      length = 3, code = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      length = 4, code = c & 0x07;
    } else {
      return false;  // continuation byte, overlong lead (c0, c1) or beyond f4
    }
    // A sequence cut off by the end of the text is refused.
    if (i + length > n) {
      return false;
    }
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) {
        return false;
      }
      // Each continuation byte adds six bits. For example, ED A0 80 builds 0x0D, then 0x360, then
      // 0xD800.
      code = (code << 6) | (next & 0x3f);
    }
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10ffff)) ||
        (code >= 0xd800 && code <= 0xdfff)) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string Utf8Prefix(const std::string& text, size_t max_bytes) {
  if (text.size() <= max_bytes) {
    return text;
  }
  size_t end = max_bytes;
  // text[end] is the first byte left out and exists because size exceeds max_bytes. The cut steps
  // back while that byte is a continuation byte. For example, "é" is C3 A9 and a limit of 1 gives
  // "".
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) {
    --end;
  }
  return text.substr(0, end);
}

std::string AsciiLower(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

std::string PercentEncode(const std::string& s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      // The high then low nibble in upper-case hex, so a space becomes %20.
      out += std::string("%") + kHex[c >> 4] + kHex[c & 15];
    }
  }
  return out;
}

std::string DoubleToText(double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  // If conversion fails, the text "0" is returned instead.
  return ec == std::errc() ? std::string(buf, end) : "0";
}

}  // namespace zelvana::core
