// The clinic's food index and its search.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "foods/text.h"
#include "zelvana/foods.h"

namespace zelvana::foods {
namespace {

// Characters that separate query tokens and key words. The bar joins the
// two languages of a key.
bool IsWordSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ';' || c == '/' ||
         c == '(' || c == ')' || c == '-' || c == '|';
}

// Splits folded lower-case text at the separators, dropping empty pieces.
std::vector<std::string> SplitTokens(std::string_view s, bool bar_separates) {
  std::vector<std::string> tokens;
  std::string current;
  for (char c : s) {
    if (IsWordSeparator(c) && (bar_separates || c != '|')) {
      if (!current.empty()) {
        tokens.push_back(std::move(current));
      }
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) {
    tokens.push_back(std::move(current));
  }
  return tokens;
}

// Length as the interface's strings count it, in UTF-16 units: a character
// outside the Basic Multilingual Plane (four UTF-8 bytes) counts two.
std::size_t Utf16Length(std::string_view utf8) {
  std::size_t count = 0;
  for (const unsigned char b : utf8) {
    count += ((b & 0xC0) != 0x80) + ((b & 0xF8) == 0xF0);
  }
  return count;
}

// Whether `c` is a blank of the interface's patterns (JavaScript's \s).
bool IsUnicodeBlank(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

// The text with every blank turned into a plain space, so that no-break and
// other Unicode blanks (common in pasted text) separate words like spaces.
std::string PlainBlanks(std::string_view utf8) {
  const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                 [](char b) { return static_cast<unsigned char>(b) < 0x80; });
  if (ascii) {
    std::string out(utf8);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return IsUnicodeBlank(c); }, ' ');
    return out;
  }
  std::u32string chars = text::Decode(utf8);
  std::replace_if(chars.begin(), chars.end(), IsUnicodeBlank, U' ');
  return text::Encode(chars);
}

// Removes the last character (ASCII only is ever removed here).
void DropLast(std::string& s) { s.pop_back(); }

// The query with blanks trimmed and inner runs of blanks collapsed to one.
std::string Phrase(std::string_view normalized) {
  std::string out;
  bool pending_blank = false;
  for (char c : normalized) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      pending_blank = !out.empty();
      continue;
    }
    if (pending_blank) {
      out.push_back(' ');
    }
    pending_blank = false;
    out.push_back(c);
  }
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  // The first byte alone settles most calls without a library compare.
  if (prefix.empty()) {
    return true;
  }
  return !text.empty() && text.front() == prefix.front() && text.substr(0, prefix.size()) == prefix;
}

// Whether `text` contains `needle`; a one-letter needle is a byte search.
bool Contains(std::string_view text, std::string_view needle) {
  if (needle.size() == 1) {
    return text.find(needle.front()) != std::string_view::npos;
  }
  return text.find(needle) != std::string_view::npos;
}

// The character and adjacent-pair bits of a text (see FoodIndex::KeyBits).
// One bit per letter and digit; other bytes share the remaining bits.
std::uint64_t CharBit(char c) {
  const auto b = static_cast<unsigned char>(c);
  unsigned bit = 0;
  if (b >= 'a' && b <= 'z') {
    bit = b - 'a';
  } else if (b >= '0' && b <= '9') {
    bit = 26 + (b - '0');
  } else {
    bit = 36 + b % 28;
  }
  return std::uint64_t{1} << bit;
}

template <class Bits>
Bits BitsOf(std::string_view text) {
  Bits bits;
  unsigned previous = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    bits.chars |= CharBit(text[i]);
    if (i > 0) {
      bits.pairs |= std::uint64_t{1} << ((previous * 31 + b) % 64);
    }
    previous = b;
  }
  return bits;
}

}  // namespace

std::optional<SearchMode> ParseSearchMode(std::string_view code) {
  if (code.empty() || code == "palavras") {
    return SearchMode::kWords;
  }
  if (code == "comeca") {
    return SearchMode::kBeginsWith;
  }
  if (code == "exata") {
    return SearchMode::kContains;
  }
  return std::nullopt;
}

std::string Stem(std::string_view token) {
  std::string stem(token);
  if (Utf16Length(stem) > 3 && stem.back() == 's') {
    DropLast(stem);
  }
  if (Utf16Length(stem) > 3 && (stem.back() == 'a' || stem.back() == 'o' || stem.back() == 'e')) {
    DropLast(stem);
  }
  return stem;
}

FoodIndex::FoodIndex(Language language, std::vector<FoodRecord> foods) : language_(language) {
  entries_.reserve(foods.size());
  by_id_.reserve(foods.size());
  key_starts_.reserve(foods.size() + 1);
  key_bits_.reserve(foods.size());
  for (FoodRecord& food : foods) {
    if (by_id_.contains(food.id)) {
      continue;  // a repeated row adds nothing
    }
    Add(std::move(food));
  }
  Rank();
}

void FoodIndex::Add(FoodRecord food) {
  by_id_.emplace(food.id, entries_.size());
  entries_.push_back(MakeEntry(std::move(food)));
  entries_.back().position = static_cast<std::uint32_t>(entries_.size() - 1);
  const std::string& key = entries_.back().key;
  key_bits_.push_back(BitsOf<KeyBits>(key));
  const std::size_t at = keys_.size();
  keys_ += key;
  std::replace(keys_.begin() + static_cast<std::ptrdiff_t>(at), keys_.end(), '\0', ' ');
  keys_.push_back('\0');
  key_starts_.push_back(keys_.size());
  std::uint64_t initials = 0;
  for (const std::string& word : SplitTokens(PlainBlanks(key), true)) {
    const auto stem_size = static_cast<std::uint32_t>(Stem(word).size());
    key_words_.push_back({static_cast<std::uint32_t>(word_text_.size()),
                          static_cast<std::uint32_t>(word.size()), stem_size});
    word_text_ += word;
    initials |= CharBit(word.front());
  }
  word_starts_.push_back(static_cast<std::uint32_t>(key_words_.size()));
  word_initials_.push_back(initials);
  active_.push_back(entries_.back().food.active ? 1 : 0);
}

void FoodIndex::Rank() {
  // Sorting once here lets every search order its ties by one integer.
  std::vector<std::uint32_t> order(entries_.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return entries_[a].collation_key < entries_[b].collation_key;
  });
  ranks_.resize(order.size());
  for (std::uint32_t r = 0; r < order.size(); ++r) {
    entries_[order[r]].rank = r;
    ranks_[order[r]] = r;
  }
  by_rank_ = std::move(order);
}

IndexEntry FoodIndex::MakeEntry(FoodRecord food) const {
  IndexEntry entry;
  entry.table = food.food_table.empty() ? "zelvana" : food.food_table;
  entry.product = !food.product_menu_id.empty();
  // A commercial product behaves as a ração: no culinary group.
  if (!entry.product) {
    entry.group = CulinaryGroupOf(food.name, food.kind, food.food_group);
  }
  if (language_ == Language::kSpanish) {
    entry.display_name =
        text::Trim(food.name_es).empty() ? SpanishFoodName(food.name) : food.name_es;
  } else {
    entry.display_name = food.name;
  }
  entry.key = text::FoldLower(entry.display_name);
  if (entry.display_name != food.name) {
    entry.key += " | " + text::FoldLower(food.name);
  }
  entry.collation_key = text::CollationKey(entry.key);
  entry.food = std::move(food);
  return entry;
}

void FoodIndex::Extend(std::vector<FoodRecord> foods) {
  for (FoodRecord& food : foods) {
    if (by_id_.contains(food.id)) {
      continue;
    }
    food.active = false;
    Add(std::move(food));
  }
  Rank();
}

const IndexEntry* FoodIndex::Find(std::string_view id) const {
  const auto it = by_id_.find(std::string(id));
  return it == by_id_.end() ? nullptr : &entries_[it->second];
}

std::vector<std::string> FoodIndex::TablesOnOffer() const {
  std::set<std::string> others;
  for (const IndexEntry& entry : entries_) {
    if (!entry.food.active || !entry.food.clinic_id.empty() || entry.food.kind != "alimento") {
      continue;
    }
    if (entry.table != "zelvana") {
      others.insert(entry.table);
    }
  }
  std::vector<std::string> tables{"zelvana"};
  tables.insert(tables.end(), others.begin(), others.end());
  return tables;
}

bool FoodIndex::PassesFilters(const IndexEntry& entry, const SearchFilters& filters) const {
  const FoodRecord& food = entry.food;
  if (!food.active) {
    return false;
  }
  // A commercial product made from a menu behaves as a ração in filters.
  const std::string_view kind = entry.product ? std::string_view("racao") : food.kind;
  if (filters.kind && kind != *filters.kind) {
    return false;
  }
  if (filters.group && (!entry.group || *entry.group != *filters.group)) {
    return false;
  }
  if (filters.product_only && !entry.product) {
    return false;
  }
  if (filters.species && !food.species.empty() && food.species != *filters.species) {
    return false;
  }
  // The table choice applies to base foods of kind alimento only.
  const bool table_filter = filters.table && *filters.table != "todas";
  return !(table_filter && food.clinic_id.empty() && food.kind == "alimento" &&
           entry.table != *filters.table);
}

std::vector<SearchHit> FoodIndex::Search(std::string_view query,
                                         const SearchFilters& filters) const {
  // An empty text is no filter: it is how a selector's "all" choice arrives.
  SearchFilters cleaned = filters;
  for (std::optional<std::string>* filter :
       {&cleaned.kind, &cleaned.group, &cleaned.species, &cleaned.table}) {
    if (*filter && (*filter)->empty()) {
      filter->reset();
    }
  }
  std::string normalized = PlainBlanks(text::FoldLower(query));
  std::erase(normalized, '\0');
  const std::vector<std::string> tokens = SplitTokens(normalized, false);
  std::vector<std::string> stems;
  stems.reserve(tokens.size());
  for (const std::string& token : tokens) {
    stems.push_back(Stem(token));
  }
  const std::string phrase = Phrase(normalized);
  const auto limit = static_cast<std::size_t>(std::max(0, cleaned.limit));
  const std::size_t n = entries_.size();

  // Calls `visit(entry index)` for every entry whose key contains `needle`,
  // in entry order.
  auto for_each_containing = [&](std::string_view needle, auto&& visit) {
    const KeyBits wanted = BitsOf<KeyBits>(needle);
    const std::string_view keys(keys_);
    for (std::size_t e = 0; e < n; ++e) {
      const KeyBits& bits = key_bits_[e];
      if ((bits.chars & wanted.chars) != wanted.chars ||
          (bits.pairs & wanted.pairs) != wanted.pairs) {
        continue;
      }
      const std::string_view key =
          keys.substr(key_starts_[e], key_starts_[e + 1] - key_starts_[e] - 1);
      if (Contains(key, needle)) {
        visit(e);
      }
    }
  };

  // Without a filter other than "active" (the usual keystroke) the compact
  // flags decide, and entries that do not match are never touched.
  const bool filtered = cleaned.kind || cleaned.group || cleaned.product_only || cleaned.species ||
                        (cleaned.table && *cleaned.table != "todas");
  auto passes = [&](std::size_t e) {
    return filtered ? PassesFilters(entries_[e], cleaned) : active_[e] != 0;
  };
  // Each hit is one integer, score descending then rank (collation order),
  // so that ordering the hits compares plain integers.
  constexpr std::uint32_t kTop = 0xFFFFFFFF;
  std::vector<std::uint64_t> found;
  bool approximate = false;
  auto add = [&](std::size_t e, int score) {
    found.push_back(std::uint64_t{kTop - static_cast<std::uint32_t>(score)} << 32 | ranks_[e]);
  };

  if (cleaned.mode != SearchMode::kWords) {
    const bool begins = cleaned.mode == SearchMode::kBeginsWith;
    auto keep = [&](std::size_t e) {
      if (!passes(e)) {
        return;
      }
      const bool starts = StartsWith(entries_[e].key, phrase);
      if (!begins || starts) {
        add(e, starts ? 1 : 0);
      }
    };
    if (phrase.empty()) {
      for (std::size_t e = 0; e < n; ++e) {
        keep(e);
      }
    } else {
      for_each_containing(phrase, [&](std::size_t e) { keep(e); });
    }
  } else if (stems.empty()) {
    if (cleaned.group || cleaned.product_only || cleaned.list_all) {
      for (std::size_t e = 0; e < n; ++e) {
        if (passes(e)) {
          add(e, 0);
        }
      }
    }
  } else {
    // How many stems each key contains, one pass over the keys per stem.
    // Which of the first 64 stems each key contains, so that scoring need not
    // search the key again.
    std::vector<std::uint32_t> hits(n, 0);
    std::vector<std::uint64_t> matched(n, 0);
    for (std::size_t t = 0; t < stems.size(); ++t) {
      const std::uint64_t bit = t < 64 ? std::uint64_t{1} << t : 0;
      for_each_containing(stems[t], [&](std::size_t e) {
        ++hits[e];
        matched[e] |= bit;
      });
    }
    // A one-word query is its own phrase: whether a key contains the phrase
    // is then already known.
    std::size_t phrase_stem = stems.size();
    for (std::size_t t = 0; t < std::min<std::size_t>(stems.size(), 64); ++t) {
      if (stems[t] == phrase) {
        phrase_stem = t;
        break;
      }
    }
    const std::string_view keys(keys_);
    auto score = [&](std::size_t e) {
      int points = 0;
      for (std::size_t t = 0; t < stems.size(); ++t) {
        const std::string& stem = stems[t];
        const bool contains =
            t < 64 ? (matched[e] >> t) & 1 : entries_[e].key.find(stem) != std::string::npos;
        if (!contains) {
          continue;
        }
        // 3 when a word is the token or has the same stem, else 2 when a
        // word starts with the stem, else 1. Stems and tokens are never
        // empty, so only words beginning with the stem's letter can count.
        int best = 1;
        if ((word_initials_[e] & CharBit(stem.front())) != 0) {
          for (std::uint32_t w = word_starts_[e]; w < word_starts_[e + 1]; ++w) {
            const KeyWord& k = key_words_[w];
            const std::string_view word(word_text_.data() + k.offset, k.size);
            if (word.front() != stem.front()) {
              continue;
            }
            if (word == tokens[t] || word.substr(0, k.stem_size) == stem) {
              best = 3;
              break;
            }
            if (StartsWith(word, stem)) {
              best = 2;
            }
          }
        }
        points += best;
      }
      // The packed key differs from the entry's only where the entry has a
      // NUL, which no stem holds.
      const std::string_view key =
          keys.substr(key_starts_[e], key_starts_[e + 1] - key_starts_[e] - 1);
      if (StartsWith(key, stems[0])) {
        points += 2;
      }
      const bool has_phrase = phrase_stem < stems.size()
                                  ? ((matched[e] >> phrase_stem) & 1) != 0
                                  : entries_[e].key.find(phrase) != std::string::npos;
      if (has_phrase) {
        points += 2;
      }
      return points;
    };
    // Entries matching every stem form the full list; only when it is empty
    // do entries matching at least half of the stems count, as approximate.
    const std::size_t all = stems.size();
    const std::size_t half = std::max<std::size_t>(1, (all + 1) / 2);
    for (std::size_t needed : {all, half}) {
      approximate = needed != all;
      for (std::size_t e = 0; e < n; ++e) {
        const std::size_t count = hits[e];
        if (count == 0 || count < needed || (needed == all && count != all)) {
          continue;
        }
        if (!passes(e)) {
          continue;
        }
        add(e, score(e) + 10 * static_cast<int>(count));
      }
      if (!found.empty() || needed == half) {
        break;
      }
    }
  }

  // Ranks are unique, so the order is total: score descending, then key in
  // collation order (equal keys in index order, as a stable sort keeps them).
  const auto keep = std::min(found.size(), limit);
  std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(keep), found.end());
  std::vector<SearchHit> out;
  out.reserve(keep);
  for (std::size_t i = 0; i < keep; ++i) {
    const auto rank = static_cast<std::uint32_t>(found[i]);
    const auto score = static_cast<int>(kTop - static_cast<std::uint32_t>(found[i] >> 32));
    out.push_back({&entries_[by_rank_[rank]], score, approximate});
  }
  return out;
}

std::string ChooseTable(const std::vector<std::string>& on_offer, std::string_view remembered) {
  if (remembered == "todas") {
    return "todas";
  }
  for (const std::string& table : on_offer) {
    if (table == remembered) {
      return table;
    }
  }
  return on_offer.empty() ? "zelvana" : on_offer.front();
}

}  // namespace zelvana::foods
