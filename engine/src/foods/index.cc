// The clinic's food index and its search.
#include <algorithm>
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

std::size_t CharCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const unsigned char b : utf8) {
    count += (b & 0xC0) != 0x80;
  }
  return count;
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
  return text.substr(0, prefix.size()) == prefix;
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
  if (CharCount(stem) > 3 && stem.back() == 's') {
    DropLast(stem);
  }
  if (CharCount(stem) > 3 && (stem.back() == 'a' || stem.back() == 'o' || stem.back() == 'e')) {
    DropLast(stem);
  }
  return stem;
}

FoodIndex::FoodIndex(Language language, std::vector<FoodRecord> foods) : language_(language) {
  entries_.reserve(foods.size());
  by_id_.reserve(foods.size());
  for (FoodRecord& food : foods) {
    if (by_id_.contains(food.id)) {
      continue;  // a repeated row adds nothing
    }
    by_id_.emplace(food.id, entries_.size());
    entries_.push_back(MakeEntry(std::move(food)));
  }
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
  entry.words = SplitTokens(entry.key, true);
  entry.word_stems.reserve(entry.words.size());
  for (const std::string& word : entry.words) {
    entry.word_stems.push_back(Stem(word));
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
    by_id_.emplace(food.id, entries_.size());
    entries_.push_back(MakeEntry(std::move(food)));
  }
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

std::vector<SearchHit> FoodIndex::Search(std::string_view query,
                                         const SearchFilters& filters) const {
  const std::string normalized = text::FoldLower(query);
  const std::vector<std::string> tokens = SplitTokens(normalized, false);
  std::vector<std::string> stems;
  stems.reserve(tokens.size());
  for (const std::string& token : tokens) {
    stems.push_back(Stem(token));
  }
  const std::string phrase = Phrase(normalized);
  const bool table_filter = filters.table && *filters.table != "todas";
  const int limit = std::max(0, filters.limit);

  std::vector<SearchHit> full;
  std::vector<std::pair<SearchHit, int>> partial;  // hit and its number of matching stems
  for (const IndexEntry& entry : entries_) {
    const FoodRecord& food = entry.food;
    if (!food.active) {
      continue;
    }
    // A commercial product made from a menu behaves as a ração in filters.
    const std::string_view kind = entry.product ? std::string_view("racao") : food.kind;
    if (filters.kind && kind != *filters.kind) {
      continue;
    }
    if (filters.group && (!entry.group || *entry.group != *filters.group)) {
      continue;
    }
    if (filters.product_only && !entry.product) {
      continue;
    }
    if (filters.species && !food.species.empty() && food.species != *filters.species) {
      continue;
    }
    if (table_filter && food.clinic_id.empty() && food.kind == "alimento" &&
        entry.table != *filters.table) {
      continue;
    }

    if (filters.mode != SearchMode::kWords) {
      const bool starts = StartsWith(entry.key, phrase);
      const bool keep = filters.mode == SearchMode::kBeginsWith
                            ? starts
                            : entry.key.find(phrase) != std::string::npos;
      if (keep) {
        full.push_back({&entry, starts ? 1 : 0, false});
      }
      continue;
    }
    if (stems.empty()) {
      if (filters.group || filters.product_only || filters.list_all) {
        full.push_back({&entry, 0, false});
      }
      continue;
    }
    int hits = 0;
    int points = 0;
    for (std::size_t t = 0; t < stems.size(); ++t) {
      const std::string& stem = stems[t];
      if (entry.key.find(stem) == std::string::npos) {
        continue;
      }
      ++hits;
      bool exact = false;
      bool prefix = false;
      for (std::size_t w = 0; w < entry.words.size(); ++w) {
        if (entry.words[w] == tokens[t] || entry.word_stems[w] == stem) {
          exact = true;
          break;
        }
        if (StartsWith(entry.words[w], stem)) {
          prefix = true;
        }
      }
      points += exact ? 3 : (prefix ? 2 : 1);
    }
    if (hits == 0) {
      continue;
    }
    if (StartsWith(entry.key, stems[0])) {
      points += 2;
    }
    if (entry.key.find(phrase) != std::string::npos) {
      points += 2;
    }
    const SearchHit hit{&entry, points + 10 * hits, false};
    if (hits == static_cast<int>(stems.size())) {
      full.push_back(hit);
    } else {
      partial.emplace_back(hit, hits);
    }
  }

  const auto by_score_then_key = [](const SearchHit& a, const SearchHit& b) {
    if (a.score != b.score) {
      return a.score > b.score;
    }
    return a.entry->collation_key < b.entry->collation_key;
  };
  auto take_best = [&](std::vector<SearchHit>& hits) {
    const auto keep = std::min<std::size_t>(hits.size(), static_cast<std::size_t>(limit));
    std::partial_sort(hits.begin(), hits.begin() + keep, hits.end(),
                      [&](const SearchHit& a, const SearchHit& b) {
                        if (by_score_then_key(a, b)) {
                          return true;
                        }
                        if (by_score_then_key(b, a)) {
                          return false;
                        }
                        return a.entry < b.entry;  // index order, as a stable sort keeps it
                      });
    hits.resize(keep);
  };
  if (!full.empty() || filters.mode != SearchMode::kWords || stems.empty()) {
    take_best(full);
    return full;
  }
  const int needed = std::max(1, static_cast<int>((stems.size() + 1) / 2));
  std::vector<SearchHit> approximate;
  for (auto& [hit, hits] : partial) {
    if (hits < needed) {
      continue;
    }
    hit.approximate = true;
    approximate.push_back(hit);
  }
  take_best(approximate);
  return approximate;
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
