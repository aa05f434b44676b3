// Spanish display names of Portuguese food names.
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "foods/spanish_words.h"
#include "foods/text.h"
#include "zelvana/foods.h"

namespace zelvana::foods {
namespace {

// Compound names whose words do not translate one by one. Matched in any
// case, with or without accents, with blanks or hyphens between the words.
struct Phrase {
  std::vector<std::u32string> words;  // lower case, accents removed
  std::string_view spanish;           // upper case
};

const std::vector<Phrase>& Phrases() {
  static const auto* const kPhrases = [] {
    auto* list = new std::vector<Phrase>();
    for (const SpanishWord& entry : SpanishPhrases()) {
      Phrase phrase{{}, entry.spanish};
      std::u32string word;
      for (char32_t c : text::Decode(text::FoldLower(entry.portuguese))) {
        if (c == U' ' || c == U'-') {
          if (!word.empty()) {
            phrase.words.push_back(std::move(word));
            word.clear();
          }
        } else {
          word.push_back(c);
        }
      }
      if (!word.empty()) {
        phrase.words.push_back(std::move(word));
      }
      list->push_back(std::move(phrase));
    }
    return list;
  }();
  return *kPhrases;
}

struct Dictionary {
  std::unordered_map<std::string, std::string_view> exact;   // upper case with accents
  std::unordered_map<std::string, std::string_view> folded;  // upper case without accents
  std::size_t longest = 0;  // characters of the longest key of either map
};

const Dictionary& GetDictionary() {
  static const auto* const kDictionary = [] {
    auto* d = new Dictionary();
    for (const SpanishWord& word : SpanishWords()) {
      d->exact.emplace(std::string(word.portuguese), word.spanish);
    }
    // Names typed without accents ("FIGADO") still find their word; a folded
    // spelling that is itself a dictionary word keeps that word's meaning.
    for (const SpanishWord& word : SpanishWords()) {
      const std::string folded = text::FoldUpper(word.portuguese);
      if (!d->exact.contains(folded)) {
        d->folded.emplace(folded, word.spanish);
      }
      d->longest =
          std::max({d->longest, text::Decode(word.portuguese).size(), text::Decode(folded).size()});
    }
    return d;
  }();
  return *kDictionary;
}

char32_t Simple(char32_t c) { return text::ToLowerChar(text::FoldChar(c)); }

enum class CasePattern { kUpper, kCapitalized, kLower };

CasePattern PatternOf(std::u32string_view word) {
  bool any_lower = false;
  bool any_upper_after_first = false;
  bool first_upper = false;
  bool first_letter = true;
  for (char32_t c : word) {
    if (!text::IsLetter(c)) {
      continue;
    }
    if (text::IsLower(c)) {
      any_lower = true;
    }
    if (text::IsUpper(c)) {
      if (first_letter) {
        first_upper = true;
      } else {
        any_upper_after_first = true;
      }
    }
    first_letter = false;
  }
  if (!any_lower) {
    return CasePattern::kUpper;
  }
  if (first_upper && !any_upper_after_first) {
    return CasePattern::kCapitalized;
  }
  return CasePattern::kLower;
}

std::string ApplyPattern(std::string_view upper_replacement, CasePattern pattern) {
  switch (pattern) {
    case CasePattern::kUpper:
      return std::string(upper_replacement);
    case CasePattern::kCapitalized:
      return text::CapitalizeFirst(text::ToLower(upper_replacement));
    case CasePattern::kLower:
      return text::ToLower(upper_replacement);
  }
  return std::string(upper_replacement);
}

bool IsSeparator(char32_t c) { return text::IsBlank(c) || c == '-'; }

// Length of `phrase` matched at `at` (ending at a word boundary), or 0;
// `first_word_end` receives the end of the first word.
std::size_t MatchPhrase(std::u32string_view s, std::size_t at, const Phrase& phrase,
                        std::size_t* first_word_end) {
  std::size_t i = at;
  for (std::size_t w = 0; w < phrase.words.size(); ++w) {
    if (w > 0) {
      const std::size_t gap = i;
      while (i < s.size() && IsSeparator(s[i])) {
        ++i;
      }
      if (i == gap) {
        return 0;
      }
    }
    for (char32_t expected : phrase.words[w]) {
      if (i >= s.size() || Simple(s[i]) != expected) {
        return 0;
      }
      ++i;
    }
    if (w == 0) {
      *first_word_end = i;
    }
  }
  if (i < s.size() && text::IsLetter(s[i])) {
    return 0;
  }
  return i - at;
}

// The dictionary's replacement of `word`, in the word's case pattern.
std::optional<std::string> LookUp(std::u32string_view word) {
  const Dictionary& dictionary = GetDictionary();
  // Case mapping and folding never shorten a word, so a longer one is in
  // neither map; skipping it keeps long compounds linear.
  if (word.size() > dictionary.longest) {
    return std::nullopt;
  }
  const std::string utf8 = text::Encode(word);
  const std::string_view* replacement = nullptr;
  if (const auto it = dictionary.exact.find(text::ToUpper(utf8)); it != dictionary.exact.end()) {
    replacement = &it->second;
  } else if (const auto folded = dictionary.folded.find(text::FoldUpper(utf8));
             folded != dictionary.folded.end()) {
    replacement = &folded->second;
  }
  if (replacement == nullptr) {
    return std::nullopt;
  }
  return ApplyPattern(*replacement, PatternOf(word));
}

// A word, looked up whole; a hyphenated compound the dictionary does not know
// goes piece by piece, each time trying the rest whole ("FRANGO-COUVE-FLOR"
// -> "POLLO-COLIFLOR"). A loop, not recursion: names can be long.
std::string TranslateWord(std::u32string_view word) {
  std::string out;
  while (true) {
    if (std::optional<std::string> whole = LookUp(word)) {
      return out + *whole;
    }
    const std::size_t hyphen = word.find(U'-');
    if (hyphen == std::u32string_view::npos) {
      return out + text::Encode(word);
    }
    const std::u32string_view piece = word.substr(0, hyphen);
    out += LookUp(piece).value_or(text::Encode(piece));
    out += '-';
    word = word.substr(hyphen + 1);
  }
}

}  // namespace

std::size_t SpanishDictionarySize() { return SpanishWords().size(); }

std::string SpanishFoodName(std::string_view portuguese_name) {
  const std::u32string s = text::Decode(portuguese_name);
  std::string out;
  out.reserve(portuguese_name.size() + 8);
  std::string previous_word;  // upper case without accents
  std::size_t i = 0;
  while (i < s.size()) {
    if (!text::IsLetter(s[i])) {
      text::AppendUtf8(out, s[i]);
      ++i;
      continue;
    }
    bool replaced = false;
    for (const Phrase& phrase : Phrases()) {
      std::size_t first_word_end = 0;
      const std::size_t length = MatchPhrase(s, i, phrase, &first_word_end);
      if (length == 0) {
        continue;
      }
      const std::u32string_view first_word(s.data() + i, first_word_end - i);
      out += ApplyPattern(phrase.spanish, PatternOf(first_word));
      i += length;
      replaced = true;
      break;
    }
    if (replaced) {
      continue;
    }
    // A word: letters, with hyphens inside ("COUVE-FLOR").
    std::size_t end = i;
    while (end < s.size() && (text::IsLetter(s[end]) || (s[end] == '-' && end + 1 < s.size() &&
                                                         text::IsLetter(s[end + 1])))) {
      ++end;
    }
    const std::u32string_view word = std::u32string_view(s).substr(i, end - i);
    const std::string word_key = text::FoldUpper(text::Encode(word));
    // "VITAMINA E" names the vitamin: the letter is not the conjunction.
    if (word_key.size() == 1 && (previous_word == "VITAMINA" || previous_word == "VIT")) {
      out += text::Encode(word);
    } else {
      out += TranslateWord(word);
    }
    previous_word = word_key;
    i = end;
  }
  return out;
}

}  // namespace zelvana::foods
