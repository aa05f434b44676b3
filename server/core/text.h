// Text rules shared by every part of the server: what both databases store
// alike, cutting without splitting a character, case folding and the
// percent and number text forms.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvana::core {

// True when text is well-formed UTF-8 without a NUL character: what both
// databases store alike (PostgreSQL refuses the rest, or cuts at a NUL).
bool IsStorableText(std::string_view text);
// The longest prefix of at most max_bytes that does not split a UTF-8 sequence.
std::string Utf8Prefix(const std::string& text, size_t max_bytes);
// ASCII letters in lower case; other bytes (UTF-8 included) unchanged.
std::string AsciiLower(std::string text);
// Percent-encodes every byte but the unreserved ones (A-Z a-z 0-9 - _ . ~), for
// query strings and fragments.
std::string PercentEncode(const std::string& s);
// Shortest text that reads back as the same double.
std::string DoubleToText(double value);

}  // namespace zelvana::core
