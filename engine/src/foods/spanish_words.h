// The food-word dictionary behind Spanish display names. Internal.
#ifndef ZELVANA_FOODS_SPANISH_WORDS_H_
#define ZELVANA_FOODS_SPANISH_WORDS_H_

#include <string_view>
#include <vector>

namespace zelvana::foods {

struct SpanishWord {
  std::string_view portuguese;  // words: upper case, accents kept; phrases: as typed
  std::string_view spanish;     // upper case
};

// Single words, and compound names whose words do not translate one by one.
const std::vector<SpanishWord>& SpanishWords();
const std::vector<SpanishWord>& SpanishPhrases();

}  // namespace zelvana::foods

#endif  // ZELVANA_FOODS_SPANISH_WORDS_H_
