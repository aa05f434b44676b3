/*
 * Text helpers over UTF-8 strings: decoding to code points and back, case mapping for ASCII,
 * Latin-1, Latin Extended-A, Greek and Cyrillic, accent folding through two base-letter tables,
 * and sort keys. Most string functions decode the input, map each code point and re-encode, so
 * malformed bytes come out as U+FFFD. CollationKey builds a three-level key of letter weights,
 * accent weights and case weights, and plain byte comparison of two keys gives the sort order.
 * Case functions and weight functions share UpperChar, LowerChar and FoldChar, so changing one
 * mapping moves matching and sort order together.
 */
#include "foods/text.h"

#include <algorithm>
#include <cstdint>

namespace zelvana::text {
namespace {

// Base letters of U+00C0-U+00FF and U+0100-U+017F; '-' where NFD leaves the
// letter whole.
constexpr std::string_view kLatin1Base =
    "AAAAAA-CEEEEIIII"
    "-NOOOOO--UUUUY--"
    "aaaaaa-ceeeeiiii"
    "-nooooo--uuuuy-y";
constexpr std::string_view kExtendedABase =
    "AaAaAaCcCcCcCcDd"
    "--EeEeEeEeEeGgGg"
    "GgGgHh--IiIiIiIi"
    "I---JjKk-LlLlLl-"
    "---NnNnNn---OoOo"
    "Oo--RrRrRrSsSsSs"
    "SsTtTt--UuUuUuUu"
    "UuUuWwYyYZzZzZz-";

// Maps one code point to upper case by block: ASCII and Latin-1 shift by 32 (0xE9 becomes 0xC9),
// Latin Extended-A pairs capitals and small letters at adjacent code points, and Greek and
// Cyrillic shift by fixed offsets; anything unlisted, including ß and Greek final sigma, comes
// back unchanged.
char32_t UpperChar(char32_t c) {
  if (c >= 'a' && c <= 'z') {
    return c - 32;
  }
  if (c < 0x80) {
    return c;
  }
  if (c == 0xB5) {
    return 0x39C;  // micro sign -> Greek capital mu
  }
  // 0xF7 is the division sign, not a letter, so it stays out of the shift.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
    return c - 32;
  }
  if (c == 0xFF) {
    return 0x178;
  }
  if (c == 0x131) {
    return 'I';
  }
  if (c == 0x17F) {
    return 'S';
  }
  // In these two runs the capital is the even code point, so an odd one steps down: 0x101 becomes
  // 0x100.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    return (c & 1) ? c - 1 : c;
  }
  // In these runs the capital is the odd code point: 0x13A becomes 0x139, while 0x139 stays.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
    return (c & 1) ? c : c - 1;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) {
    return c - 32;  // Greek
  }
  if (c >= 0x430 && c <= 0x44F) {
    return c - 32;  // Cyrillic
  }
  // Cyrillic 0x450-0x45F map to the capitals at 0x400-0x40F, 80 below.
  if (c >= 0x450 && c <= 0x45F) {
    return c - 80;
  }
  return c;
}

// The inverse of UpperChar over the same blocks; 0xD7 (multiplication sign) is skipped, and dotted
// capital I (0x130) lowers to plain 'i'.
char32_t LowerChar(char32_t c) {
  if (c >= 'A' && c <= 'Z') {
    return c + 32;
  }
  if (c < 0x80) {
    return c;
  }
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
    return c + 32;
  }
  if (c == 0x178) {
    return 0xFF;
  }
  if (c == 0x130) {
    return 'i';
  }
  // Even code points in these runs are capitals and step up one: 0x100 becomes 0x101.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    return (c & 1) ? c : c + 1;
  }
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
    return (c & 1) ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) {
    return c + 32;
  }
  if (c >= 0x410 && c <= 0x42F) {
    return c + 32;
  }
  if (c >= 0x400 && c <= 0x40F) {
    return c + 80;
  }
  return c;
}

// Secondary (accent) weight: 1 for none; the others in ICU's order of marks.
std::uint16_t AccentWeight(char32_t c) {
  static constexpr std::u32string_view kAcute = U"ÁÉÍÓÚÝáéíóúýĆćĹĺŃńŔŕŚśŹź";
  static constexpr std::u32string_view kGrave = U"ÀÈÌÒÙàèìòù";
  static constexpr std::u32string_view kBreve = U"ĂăĔĕĞğĬĭŎŏŬŭ";
  static constexpr std::u32string_view kCircumflex = U"ÂÊÎÔÛâêîôûĈĉĜĝĤĥĴĵŜŝŴŵŶŷ";
  static constexpr std::u32string_view kCaron = U"ČčĎďĚěĽľŇňŘřŠšŤťŽž";
  static constexpr std::u32string_view kRing = U"ÅåŮů";
  static constexpr std::u32string_view kDiaeresis = U"ÄËÏÖÜäëïöüÿŸ";
  static constexpr std::u32string_view kDoubleAcute = U"ŐőŰű";
  static constexpr std::u32string_view kTilde = U"ÃÑÕãñõĨĩŨũ";
  static constexpr std::u32string_view kDot = U"ĊċĖėĠġİŻż";
  static constexpr std::u32string_view kCedilla = U"ÇçĢģĶķĻļŅņŖŗŞşŢţ";
  static constexpr std::u32string_view kOgonek = U"ĄąĘęĮįŲų";
  static constexpr std::u32string_view kMacron = U"ĀāĒēĪīŌōŪū";
  const std::u32string_view classes[] = {kAcute,   kGrave,     kBreve,       kCircumflex, kCaron,
                                         kRing,    kDiaeresis, kDoubleAcute, kTilde,      kDot,
                                         kCedilla, kOgonek,    kMacron};
  // The weight is 2 plus the index of the first list holding `c`, so a letter in the tilde list
  // (index 8) weighs 10; a character in no list, every ASCII one included, weighs 1.
  for (std::size_t i = 0; i < std::size(classes); ++i) {
    if (classes[i].find(c) != std::u32string_view::npos) {
      return static_cast<std::uint16_t>(2 + i);
    }
  }
  return 1;
}

// A character's index here is added to 0x0100, so the space weighs 0x0100 and '_' 0x0101; other
// ASCII that is neither letter, digit nor listed weighs 0x0200 plus its code.
constexpr std::string_view kPunctuationOrder = " _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$";

// High byte first, so byte-wise comparison of keys agrees with numeric comparison of weights.
void PutWeight(std::string& out, std::uint16_t weight) {
  out.push_back(static_cast<char>(weight >> 8));
  out.push_back(static_cast<char>(weight & 0xFF));
}

// Primary weights of one character (letters that expand give two).
void PrimaryWeights(char32_t c, std::uint16_t* weights, int* count) {
  *count = 1;
  // Case is removed and accents folded before weighing, so a capital and its small letter share a
  // primary weight, as do accented letters FoldChar maps to a base; they differ only at the accent
  // and case levels.
  const char32_t base = LowerChar(FoldChar(c));
  if (base >= 'a' && base <= 'z') {
    // Latin letters lie four apart ('c' is 0x4008), leaving room for the variants below at +1 and
    // +2 before the next letter.
    weights[0] = 0x4000 + static_cast<std::uint16_t>(base - 'a') * 4;
    return;
  }
  if (base >= '0' && base <= '9') {
    weights[0] = 0x3000 + static_cast<std::uint16_t>(base - '0');
    return;
  }
  auto letter = [](char ch) { return static_cast<std::uint16_t>(0x4000 + (ch - 'a') * 4); };
  switch (base) {
    // Expanding letters give two weights; CollationKey repeats the source character's accent and
    // case weight for each.
    case 0xDF:  // ß
      *count = 2;
      weights[0] = weights[1] = letter('s');
      return;
    case 0xE6:  // æ
      *count = 2;
      weights[0] = letter('a');
      weights[1] = letter('e');
      return;
    case 0x153:  // œ
      *count = 2;
      weights[0] = letter('o');
      weights[1] = letter('e');
      return;
    case 0xF8:  // ø sorts with o
      weights[0] = letter('o') + 1;
      return;
    case 0x111:  // đ
      weights[0] = letter('d') + 1;
      return;
    case 0x142:  // ł
      weights[0] = letter('l') + 1;
      return;
    case 0x127:  // ħ
      weights[0] = letter('h') + 1;
      return;
    case 0x131:  // dotless i
      weights[0] = letter('i') + 1;
      return;
    case 0xF0:  // ð
      weights[0] = letter('d') + 2;
      return;
    case 0xFE:  // þ after z
      weights[0] = letter('z') + 1;
      return;
    default:
      break;
  }
  // Blanks reaching here, the no-break space among them, weigh the same as a space.
  if (IsBlank(base)) {
    weights[0] = 0x0100;
    return;
  }
  if (base < 0x80) {
    const auto at = kPunctuationOrder.find(static_cast<char>(base));
    weights[0] = at == std::string_view::npos ? 0x0200 + static_cast<std::uint16_t>(base)
                                              : 0x0100 + static_cast<std::uint16_t>(at);
    return;
  }
  // Letters with no Latin base, Greek and Cyrillic among them, land at 0x5000 or above and so sort
  // after every Latin letter.
  if (IsLetter(base)) {
    // Other scripts after Latin, by code point.
    weights[0] = static_cast<std::uint16_t>(0x5000 + (base & 0x0FFF));
    return;
  }
  // Non-ASCII symbols and punctuation: before digits.
  weights[0] = static_cast<std::uint16_t>(0x0300 + (base & 0x0FFF) % 0x2D00);
}

}  // namespace

char32_t ToUpperChar(char32_t c) { return UpperChar(c); }
char32_t ToLowerChar(char32_t c) { return LowerChar(c); }

// Encodes one code point in one to four bytes chosen by its range; U+E9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Decodes leniently: a bad lead byte, a truncated sequence or a wrong continuation byte yields one
// U+FFFD and resumes at the next byte, so 0xC3 followed by 'a' decodes to U+FFFD then 'a'.
std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    int length = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
      length = 1;
      c = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      length = 2;
      c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      length = 3;
      c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
      length = 4;
      c = b0 & 0x07;
    }
    // The length check comes first so the continuation loop never reads past the input.
    bool valid = length > 0 && i + length <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto b = static_cast<unsigned char>(utf8[i + k]);
      if ((b & 0xC0) != 0x80) {
        valid = false;
      }
      c = (c << 6) | (b & 0x3F);
    }
    if (!valid) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(c);
    i += length;
  }
  return out;
}

std::string Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    AppendUtf8(out, c);
  }
  return out;
}

// Code points in U+00C0-U+017F take their table entry unless it is '-', which keeps the character;
// everything else, ASCII, Greek and Cyrillic included, is returned unchanged.
char32_t FoldChar(char32_t c) {
  char base = '-';
  if (c >= 0xC0 && c <= 0xFF) {
    base = kLatin1Base[c - 0xC0];
  }
  if (c >= 0x100 && c <= 0x17F) {
    base = kExtendedABase[c - 0x100];
  }
  return base == '-' ? c : static_cast<char32_t>(base);
}

bool IsUpper(char32_t c) { return LowerChar(c) != c || c == 0x130; }
// UpperChar leaves ß unchanged, so it is named here to count as lower case.
bool IsLower(char32_t c) { return UpperChar(c) != c || c == 0xDF; }

// Letters are ASCII letters, 0xAA, 0xB5, 0xBA, Latin-1 through Latin Extended-B except 0xD7 and
// 0xF7, and the Greek and Cyrillic blocks; any other script, digits and punctuation give false.
bool IsLetter(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    return true;
  }
  if (c == 0xAA || c == 0xB5 || c == 0xBA) {
    return true;
  }
  if (c >= 0xC0 && c <= 0x24F) {
    return c != 0xD7 && c != 0xF7;
  }
  if (c >= 0x370 && c <= 0x3FF) {
    return true;
  }
  if (c >= 0x400 && c <= 0x4FF) {
    return true;
  }
  return false;
}

// Only ASCII whitespace and the no-break space count; other Unicode blanks do not.
bool IsBlank(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 0xA0;
}

std::string FoldAccents(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t c : Decode(utf8)) {
    AppendUtf8(out, FoldChar(c));
  }
  return out;
}

// ß becomes "SS" since UpperChar has no single capital for it, so the result can be longer than
// the input.
std::string ToUpper(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t c : Decode(utf8)) {
    if (c == 0xDF) {
      out += "SS";
    } else {
      AppendUtf8(out, UpperChar(c));
    }
  }
  return out;
}

std::string ToLower(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t c : Decode(utf8)) {
    AppendUtf8(out, LowerChar(c));
  }
  return out;
}

// One pass copies ASCII with A-Z lowered; at the first byte of 0x80 or more the partial output is
// discarded and the whole input redone by decoding, folding and lowering, so mixed text costs at
// most two passes.
std::string FoldLower(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const unsigned char b : utf8) {
    // Fast path for plain ASCII, the bulk of food names.
    if (b >= 0x80) {
      out.clear();
      for (char32_t c : Decode(utf8)) {
        AppendUtf8(out, LowerChar(FoldChar(c)));
      }
      return out;
    }
    out.push_back(static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b));
  }
  return out;
}

// Folding comes before upper-casing; a ß that folding keeps becomes "SS", as in ToUpper.
std::string FoldUpper(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t c : Decode(utf8)) {
    const char32_t folded = FoldChar(c);
    if (folded == 0xDF) {
      out += "SS";
    } else {
      AppendUtf8(out, UpperChar(folded));
    }
  }
  return out;
}

// Only the first code point changes case; empty input comes back as given.
std::string CapitalizeFirst(std::string_view utf8) {
  std::u32string chars = Decode(utf8);
  if (chars.empty()) {
    return std::string(utf8);
  }
  std::string out;
  if (chars[0] == 0xDF) {
    out = "SS";
  } else {
    AppendUtf8(out, UpperChar(chars[0]));
  }
  out += Encode(std::u32string_view(chars).substr(1));
  return out;
}

// Removes IsBlank characters at both ends; as it decodes and re-encodes, malformed bytes anywhere
// come back as U+FFFD.
std::string Trim(std::string_view utf8) {
  const std::u32string chars = Decode(utf8);
  std::size_t begin = 0;
  std::size_t end = chars.size();
  while (begin < end && IsBlank(chars[begin])) {
    ++begin;
  }
  while (end > begin && IsBlank(chars[end - 1])) {
    --end;
  }
  return Encode(std::u32string_view(chars).substr(begin, end - begin));
}

namespace {

// Primary weights of the ASCII characters, built once: ASCII is the bulk of
// food keys.
struct AsciiWeights {
  std::uint16_t primary[128];
};

// Built once on first use as a function-local static; only the first weight is kept because no
// ASCII character expands to two.
const AsciiWeights& AsciiTable() {
  static const AsciiWeights kTable = [] {
    AsciiWeights t{};
    for (char32_t c = 0; c < 128; ++c) {
      std::uint16_t weights[2];
      int count = 0;
      PrimaryWeights(c, weights, &count);
      t.primary[c] = weights[0];
    }
    return t;
  }();
  return kTable;
}

}  // namespace

std::string CollationKey(std::string_view utf8) {
  const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                 [](char b) { return static_cast<unsigned char>(b) < 0x80; });
  // For n ASCII characters the key is 2n primary bytes, two zero separators, n accent bytes, one
  // zero, then n case bytes, 4n+3 in all; filling with 1 gives each accent and case byte its plain
  // value. "Ab" gives 40 00 40 04, 0 0, 1 1, 0, 2 1.
  if (ascii) {
    const AsciiWeights& table = AsciiTable();
    const std::size_t n = utf8.size();
    // Primary weights, two separator bytes, accents (none), one separator, case.
    std::string key(n * 4 + 3, '\1');
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint16_t weight = table.primary[static_cast<unsigned char>(utf8[i])];
      key[2 * i] = static_cast<char>(weight >> 8);
      key[2 * i + 1] = static_cast<char>(weight & 0xFF);
    }
    key[2 * n] = '\0';
    key[2 * n + 1] = '\0';
    key[3 * n + 2] = '\0';
    for (std::size_t i = 0; i < n; ++i) {
      if (utf8[i] >= 'A' && utf8[i] <= 'Z') {
        key[3 * n + 3 + i] = '\2';
      }
    }
    return key;
  }
  // For ASCII input this path yields the same bytes as the fast path, so keys from both paths
  // compare consistently.
  const std::u32string chars = Decode(utf8);
  std::string primary;
  std::string secondary;
  std::string tertiary;
  primary.reserve(chars.size() * 2 + 2);
  for (char32_t c : chars) {
    std::uint16_t weights[2];
    int count = 0;
    PrimaryWeights(c, weights, &count);
    const std::uint16_t accent = AccentWeight(c);
    // Case level: 1 for small or caseless, 2 for capitals, 3 for ß.
    const std::uint16_t case_weight = c == 0xDF ? 3 : (IsUpper(c) ? 2 : 1);
    for (int k = 0; k < count; ++k) {
      PutWeight(primary, weights[k]);
      secondary.push_back(static_cast<char>(accent));
      tertiary.push_back(static_cast<char>(case_weight));
    }
  }
  // Level separators sort below every weight, so a shorter string that is a
  // prefix of a longer one comes first.
  std::string key = std::move(primary);
  key.push_back('\0');
  key.push_back('\0');
  key += secondary;
  key.push_back('\0');
  key += tertiary;
  return key;
}

// Builds both keys on every call and reduces the comparison to -1, 0 or 1; sorting many strings
// can store keys once instead, as FoodIndex::Rank does.
int Collate(std::string_view a, std::string_view b) {
  const int c = CollationKey(a).compare(CollationKey(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace zelvana::text
