// The food-word dictionary behind Spanish display names. Internal.
#ifndef ZELVANA_FOODS_SPANISH_WORDS_H_
#define ZELVANA_FOODS_SPANISH_WORDS_H_

#include <string_view>
#include <vector>

namespace zelvana::foods {

struct SpanishWord {
  std::string_view portuguese;  // upper case, accents kept
  std::string_view spanish;     // upper case
};

const std::vector<SpanishWord>& SpanishWords();

}  // namespace zelvana::foods

#endif  // ZELVANA_FOODS_SPANISH_WORDS_H_
