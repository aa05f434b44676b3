// Formula texts in Spanish: a fixed list of phrase and word replacements.
#include <array>
#include <string>
#include <vector>

#include "zelvana/energy.h"

namespace zelvana {
namespace {

struct CodePoint {
  char32_t value;
  std::size_t offset;  // byte offset in the UTF-8 text
  std::size_t length;  // bytes
};

std::vector<CodePoint> Decode(std::string_view text) {
  std::vector<CodePoint> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80    ? 1
                         : byte >= 0xF0 ? 4
                         : byte >= 0xE0 ? 3
                         : byte >= 0xC0 ? 2
                                        : 1;
    if (i + length > text.size()) {
      length = 1;
    }
    char32_t value = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    out.push_back({value, i, length});
    i += length;
  }
  return out;
}

// Lower case of the letters the texts use (ASCII and Latin-1), the way a
// case-insensitive JavaScript pattern compares them.
char32_t Fold(char32_t c) {
  if (c >= U'A' && c <= U'Z') {
    return c + 32;
  }
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
    return c + 32;
  }
  return c;
}

bool IsUpper(char32_t c) { return Fold(c) != c; }

// JavaScript's \b knows only ASCII word characters.
bool IsAsciiWordChar(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
         c == U'_';
}

// Replaces every occurrence of `pattern`. Words match whole and ignoring case,
// and keep the capital of their first letter ("Gestação" -> "Gestación");
// phrases match exactly.
std::string Replace(std::string_view text, std::string_view pattern, std::string_view replacement,
                    bool word) {
  const std::vector<CodePoint> chars = Decode(text);
  const std::vector<CodePoint> wanted = Decode(pattern);
  std::string out;
  std::size_t copied = 0;  // bytes of `text` already handled
  for (std::size_t i = 0; i + wanted.size() <= chars.size();) {
    bool match = true;
    for (std::size_t k = 0; k < wanted.size() && match; ++k) {
      match = word ? Fold(chars[i + k].value) == wanted[k].value
                   : chars[i + k].value == wanted[k].value;
    }
    if (match && word) {
      const std::size_t end = i + wanted.size();
      match = (i == 0 || !IsAsciiWordChar(chars[i - 1].value)) &&
              (end == chars.size() || !IsAsciiWordChar(chars[end].value));
    }
    if (!match) {
      ++i;
      continue;
    }
    out.append(text.substr(copied, chars[i].offset - copied));
    std::string with(replacement);
    if (word && IsUpper(chars[i].value) && !with.empty() && with[0] >= 'a' && with[0] <= 'z') {
      with[0] = static_cast<char>(with[0] - 32);
    }
    out.append(with);
    const CodePoint& last = chars[i + wanted.size() - 1];
    copied = last.offset + last.length;
    i += wanted.size();
  }
  out.append(text.substr(copied));
  return out;
}

struct Rule {
  std::string_view from;
  std::string_view to;
  bool word;
};

// Applied in this order, each to every occurrence. Word rules are written in
// lower case and also match capitalised words.
constexpr std::array<Rule, 9> kSpanishRules = {{
    {"fator de atividade do cadastro", "factor de actividad del registro", false},
    {"(sistema antigo)", "(sistema anterior)", false},
    {"Informe a semana de lactação e o número de filhotes no cadastro para o cálculo completo.",
     "Informe la semana de lactancia y el número de cachorros en el registro para el cálculo "
     "completo.",
     false},
    {"cão", "perro", true},
    {"filhote", "cachorro", true},
    {"filhotes", "cachorros", true},
    {"gestação", "gestación", true},
    {"lactação", "lactancia", true},
    {"crescimento", "crecimiento", true},
}};

}  // namespace

std::string SourceForDisplay(std::string_view text, Language language) {
  std::string out(text);
  if (language != Language::kSpanish) {
    return out;
  }
  for (const Rule& rule : kSpanishRules) {
    out = Replace(out, rule.from, rule.to, rule.word);
  }
  return out;
}

}  // namespace zelvana
