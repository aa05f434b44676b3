// Foods: culinary groups decided from the name, the name a pet owner reads,
// the Spanish display name, and the clinic's food index with its search.
//
// The index is an engine object: the interface loads a clinic's foods into it
// once and searches it on every keystroke, so search is a linear scan over
// keys, word lists and sort keys computed at load time.
#ifndef ZELVANA_FOODS_H_
#define ZELVANA_FOODS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelvana::foods {

struct Group {
  std::string_view code;
  std::string_view label;
};

// The eleven culinary groups (kind "alimento" only) in display order:
// carnes, peixes, ovos_laticinios, gorduras, vegetais, frutas, carboidratos,
// leguminosas, sementes, temperos, outros.
std::span<const Group> CulinaryGroups();
bool IsCulinaryGroup(std::string_view code);

// Culinary group of a food. Only kind "alimento" has one (other kinds:
// nullopt). A stored group that is one of the eleven wins; otherwise the group
// is decided from the name: prefix rules on the first comma-separated part
// (LEITE DE COCO -> sementes, AGUA DE COCO -> outros, MANTEIGA DE
// AMENDOIM/AMENDOA/CASTANHA -> sementes), commercial-product words -> outros,
// then the word lists tried in order (a carnes match becomes ovos_laticinios
// when the whole name has the word OVO or OVOS); no match -> outros.
// Matching ignores case and accents.
// Examples: "BATATA-DOCE, COZIDA" -> carboidratos; "FRANGO, COM OVO" ->
// ovos_laticinios; "RAÇÃO PREMIER" of kind alimento -> outros.
std::optional<std::string_view> CulinaryGroupOf(std::string_view name, std::string_view kind,
                                                std::string_view stored_group);

// Capitalisation rule of owner-facing names: trimmed; a text without letters
// is returned as it is; when more than 80 % of its letters are upper case it
// is lower-cased with the first character capitalised, otherwise only the
// first character is capitalised.
std::string CapitalizeForTutor(std::string_view input);

// The name a pet owner reads for a food: the clinic's label for `food_id`
// when it has a non-blank one, else the name derived from `base_name`
// ("FRANGO, PEITO, SEM PELE, COZIDO" -> "Peito de frango, sem pele, cozido";
// "BOVINO, CARNE MOÍDA, CRUA" -> "Carne bovina, moída, crua"), both passed
// through CapitalizeForTutor.
std::string TutorFoodName(std::string_view food_id, std::string_view base_name,
                          const std::unordered_map<std::string, std::string>& clinic_labels);

// The Spanish display of a Portuguese food name for a food without name_es:
// six compound phrases first (batata doce -> CAMOTE, ...), then every word of
// the food-word dictionary, each replacement keeping the case pattern of
// what it replaces. Example: "Frango, peito, cozido" -> "Pollo, pechuga, cocido".
std::string SpanishFoodName(std::string_view portuguese_name);
// Number of Portuguese words in the food-word dictionary.
std::size_t SpanishDictionarySize();

// A food as the index loads it (columns of `foods`; absent text is empty).
struct FoodRecord {
  std::string id;
  std::string name;
  std::string name_es;
  std::string kind;       // "alimento", "racao", "suplemento"
  std::string species;    // "", "cao", "gato"
  std::string clinic_id;  // empty for a base food
  std::string source;
  std::string food_group;
  std::string review_status;
  std::string food_table;  // empty means "zelvana"
  std::string product_menu_id;
  bool active = true;
};

enum class Language { kPortuguese, kSpanish };

// An index entry: the food as loaded plus what search needs.
struct IndexEntry {
  FoodRecord food;
  std::string table;                      // food_table, or "zelvana"
  std::optional<std::string_view> group;  // culinary group (none for a product)
  bool product = false;                   // product_menu_id is set
  std::string display_name;
  std::string key;  // folded display name (" | " folded stored name when they differ)
  std::string collation_key;
  std::uint32_t rank = 0;      // position of the key in collation order
  std::uint32_t position = 0;  // position of the entry in the index (load order)
};

enum class SearchMode {
  kWords,       // scored word search (the default)
  kBeginsWith,  // "comeca": key starts with the phrase
  kContains,    // "exata": key contains the phrase
};
std::optional<SearchMode> ParseSearchMode(std::string_view code);

// Text filters that are absent or empty filter nothing.
struct SearchFilters {
  std::optional<std::string> kind;  // a product counts as "racao"
  std::optional<std::string> group;
  bool product_only = false;
  std::optional<std::string> species;  // foods without species match every species
  std::optional<std::string> table;    // "todas" or absent: no table filter
  SearchMode mode = SearchMode::kWords;
  bool list_all = false;
  int limit = 60;
};

struct SearchHit {
  const IndexEntry* entry = nullptr;
  int score = 0;
  bool approximate = false;
};

// The stem of a normalised query token: a final "s" dropped when the token is
// longer than 3 characters, then a final "a", "o" or "e" when still longer
// than 3 (lengths in UTF-16 units, as the interface counts them).
// Example: "frangos" -> "frang", "cozidos" -> "cozid", "ovo" -> "ovo".
std::string Stem(std::string_view token);

class FoodIndex {
 public:
  // Builds the index of one clinic's foods (base foods and its own) for the
  // interface language. Inactive records are kept but never found.
  FoodIndex(Language language, std::vector<FoodRecord> foods);

  // Adds archived foods that menus still use; ids already present are
  // skipped. Added entries are inactive: never found, but named.
  void Extend(std::vector<FoodRecord> foods);

  const IndexEntry* Find(std::string_view id) const;
  // Entries in load order (IndexEntry::position).
  const std::vector<IndexEntry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  Language language() const { return language_; }

  // Search: normalise and stem the query (every Unicode blank, such as a
  // no-break space, is a blank), filter, score, order by score
  // descending then key in pt-BR collation order. Returns the first `limit`
  // entries matching every stem or, when none does, the entries matching at
  // least half of the stems (at least one), marked approximate.
  std::vector<SearchHit> Search(std::string_view query, const SearchFilters& filters) const;

  // Composition tables on offer: "zelvana" first, then every other table of
  // active base foods of kind "alimento", alphabetically.
  std::vector<std::string> TablesOnOffer() const;

 private:
  IndexEntry MakeEntry(FoodRecord food) const;
  void Add(FoodRecord food);
  void Rank();  // sets every entry's rank in collation order
  bool PassesFilters(const IndexEntry& entry, const SearchFilters& filters) const;

  // Which characters and which pairs of adjacent characters occur in a key,
  // hashed into 64 bits each: a key can contain a query word only if it has
  // all of the word's bits, so most keys are skipped without a search.
  struct KeyBits {
    std::uint64_t chars = 0;
    std::uint64_t pairs = 0;
  };
  // A word of a key in word_text_, with the length of its stem (a stem is
  // always a prefix of its word).
  struct KeyWord {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t stem_size = 0;
  };

  Language language_;
  std::vector<IndexEntry> entries_;
  std::unordered_map<std::string, std::size_t> by_id_;
  // Search reads these contiguous arrays rather than the entries: every key,
  // each followed by a NUL, in entry order (entry i spans [key_starts_[i],
  // key_starts_[i + 1]) ), and the bits of each key.
  std::string keys_;
  std::vector<std::size_t> key_starts_{0};
  std::vector<KeyBits> key_bits_;
  // The words of every key, back to back (entry i owns key_words_
  // [word_starts_[i], word_starts_[i + 1]) ), and the character bits of the
  // first letter of each of its words: scoring a stem looks only at the words
  // that begin with its first letter, and at none when the bit is missing.
  std::string word_text_;
  std::vector<KeyWord> key_words_;
  std::vector<std::uint32_t> word_starts_{0};
  std::vector<std::uint64_t> word_initials_;
  std::vector<std::uint8_t> active_;    // entry is active (the usual only filter)
  std::vector<std::uint32_t> ranks_;    // rank of each entry
  std::vector<std::uint32_t> by_rank_;  // entry index of each rank
};

// The table choice in force: `remembered` when it is "todas" or on offer,
// otherwise the first table on offer ("zelvana").
std::string ChooseTable(const std::vector<std::string>& on_offer, std::string_view remembered);

}  // namespace zelvana::foods

#endif  // ZELVANA_FOODS_H_
