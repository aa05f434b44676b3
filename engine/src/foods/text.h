// Text helpers of the food module: UTF-8 code points, accent folding, case
// mapping and a pt-BR-like collation. Internal to the engine.
//
// Folding follows NFD followed by dropping the combining marks U+0300-U+036F,
// for the Latin-1 Supplement and Latin Extended-A blocks (what food names
// use); letters without a decomposition (ß, æ, ø, ł, đ) are kept. Case
// mapping covers ASCII, Latin-1 and Latin Extended-A, with the full mappings
// that change length (ß -> SS).
#ifndef ZELVANA_FOODS_TEXT_H_
#define ZELVANA_FOODS_TEXT_H_

#include <string>
#include <string_view>

namespace zelvana::text {

// Decodes UTF-8; an invalid byte becomes U+FFFD.
std::u32string Decode(std::string_view utf8);
std::string Encode(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t c);

// Simple case mappings of one character (ß has no one-character upper case
// and stays as it is here; the string functions map it to "SS").
char32_t ToUpperChar(char32_t c);
char32_t ToLowerChar(char32_t c);

// The base letter of an accented Latin letter ("é" -> 'e'), else `c`.
char32_t FoldChar(char32_t c);
// Whether `c` is a letter of the scripts food names use (ASCII, Latin-1 and
// Latin Extended-A letters, Greek and Cyrillic).
bool IsLetter(char32_t c);
bool IsUpper(char32_t c);
bool IsLower(char32_t c);

std::string FoldAccents(std::string_view utf8);
std::string ToUpper(std::string_view utf8);
std::string ToLower(std::string_view utf8);
// Lower case with accents removed: how food keys and queries are compared.
std::string FoldLower(std::string_view utf8);
// Upper case with accents removed: how names are matched against word lists.
std::string FoldUpper(std::string_view utf8);

// The first character upper-cased, the rest unchanged.
std::string CapitalizeFirst(std::string_view utf8);

// ASCII blank characters (space, tab, line breaks).
bool IsBlank(char32_t c);
std::string Trim(std::string_view utf8);

// Collation close to ICU's pt-BR rules, enough for accented Latin text:
// compared first on base letters (blanks < punctuation < symbols < digits <
// letters, digits one by one, so "10" < "9"), then on accents (unaccented
// first), then on case (lower case first). Example order:
// abaco < Ábaco < ana < Ana < anti-h < antie.
// The sort key is a byte string whose plain comparison gives that order.
std::string CollationKey(std::string_view utf8);
int Collate(std::string_view a, std::string_view b);

}  // namespace zelvana::text

#endif  // ZELVANA_FOODS_TEXT_H_
