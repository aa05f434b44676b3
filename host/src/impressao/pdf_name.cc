/*
 * Builds and adjusts PDF file names from UTF-8 text. SuggestedPdfFileName decodes a document name
 * one code point at a time, drops characters that file names cannot hold, folds runs of white
 * space and dropped characters into single spaces, and fits the result plus its extension into 255
 * bytes. ForcePdfExtension works on a chosen path and only adds or replaces the extension of its
 * last component.
 */
#include "impressao/pdf_name.h"

#include <cstdint>
#include <vector>

namespace zelvana::host {

namespace {

constexpr std::size_t kMaxFileNameBytes = 255;

// Decodes one UTF-8 character at `*i`, advancing it; malformed input yields U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t* i) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  std::uint8_t lead = byte(*i);
  // The lead byte fixes the sequence length: 0xC3 gives 2, 0xE2 gives 3, while a continuation byte
  // or 0xF8 and above gives 0.
  int length = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 0;
  // Invalid or truncated sequences advance one byte only, so the bytes after it are decoded again
  // on their own.
  if (length == 0 || *i + length > text.size()) {
    ++*i;
    return 0xFFFD;
  }
  char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (int k = 1; k < length; ++k) {
    std::uint8_t next = byte(*i + k);
    if ((next & 0xC0) != 0x80) {
      ++*i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  static constexpr char32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms such as 0xC0 0xAF, which would otherwise decode to '/', as well as
  // values past U+10FFFF and surrogates.
  if (cp < kMinForLength[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++*i;
    return 0xFFFD;
  }
  *i += length;
  return cp;
}

void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Path separators, the characters Windows rejects in names, C0 and C1 control characters and DEL.
bool IsForbidden(char32_t cp) {
  switch (cp) {
    case U'\\':
    case U'/':
    case U':':
    case U'*':
    case U'?':
    case U'"':
    case U'<':
    case U'>':
    case U'|':
      return true;
    default:
      return cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F);
  }
}

// The Unicode White_Space property.
bool IsWhiteSpace(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

// Compares ASCII case-insensitively, so ".PDF" and ".Pdf" both count.
bool EndsWithPdf(std::string_view name) {
  if (name.size() < 4) {
    return false;
  }
  std::string tail(name.substr(name.size() - 4));
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return tail == ".pdf";
}

// Cuts `text` to at most `max_bytes` without splitting a UTF-8 sequence, then drops the spaces
// the cut may have left at the end.
std::string CutAtCharacter(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) {
    return std::string(text);
  }
  std::size_t cut = max_bytes;
  // Backs up over continuation bytes so the cut lands before a lead byte; text[cut] is in range
  // because text is longer than max_bytes.
  while (cut > 0 && (static_cast<std::uint8_t>(text[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  while (cut > 0 && text[cut - 1] == ' ') {
    --cut;
  }
  return std::string(text.substr(0, cut));
}

}  // namespace

std::string SuggestedPdfFileName(std::string_view document_name) {
  std::string name;
  bool pending_space = false;
  for (std::size_t i = 0; i < document_name.size();) {
    char32_t cp = NextCodePoint(document_name, &i);
    if (IsForbidden(cp) || IsWhiteSpace(cp)) {
      // Marks a space only once something was kept, so leading spaces vanish, trailing ones are
      // never written, and "a / b" becomes "a b".
      pending_space = !name.empty();
      continue;
    }
    if (pending_space) {
      name.push_back(' ');
    }
    pending_space = false;
    AppendUtf8(cp, &name);
  }
  if (name.empty()) {
    name = "Zelvana";
  }
  const bool has_pdf = EndsWithPdf(name);
  // An existing extension keeps its case: "Plan.PDF" stays as it is, while "Plan" becomes
  // "Plan.pdf".
  std::string extension = has_pdf ? name.substr(name.size() - 4) : ".pdf";
  std::string stem = has_pdf ? name.substr(0, name.size() - 4) : name;
  // Only the stem is cut, so the extension survives; with a four-byte extension the stem keeps at
  // most 251 bytes.
  if (stem.size() + extension.size() > kMaxFileNameBytes) {
    stem = CutAtCharacter(stem, kMaxFileNameBytes - extension.size());
    if (stem.empty()) {
      stem = "Zelvana";
    }
  }
  return stem + extension;
}

// Looks only at the last path component, so dots in folder names are ignored: "/a/x.txt" becomes
// "/a/x.pdf", "/a/.notes" becomes "/a/.notes.pdf", and "/a/x.Pdf" comes back unchanged.
std::string ForcePdfExtension(std::string_view path) {
  std::size_t name_start = path.find_last_of('/');
  name_start = name_start == std::string_view::npos ? 0 : name_start + 1;
  std::string_view name = path.substr(name_start);
  std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) {
    return std::string(path) + ".pdf";
  }
  std::string extension(name.substr(dot + 1));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  if (extension == "pdf") {
    return std::string(path);
  }
  return std::string(path.substr(0, name_start + dot)) + ".pdf";
}

}  // namespace zelvana::host
