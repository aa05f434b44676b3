// Purine level of a food, read from its name.
#include <algorithm>
#include <string>
#include <vector>

#include "foods/text.h"
#include "zelvana/menu.h"

namespace zelvana::menu {
namespace {

// One purine level: the code returned for it, the text shown for it, and the words that place a
// food name in it.
struct PurineList {
  std::string_view level;
  std::string_view label;
  std::vector<std::string_view> words;
};

// Built on first call and never destroyed. The order is the search order of PurineLevel and the
// rank order of Rank, with index 0 the highest level. A name holding words of two levels therefore
// gets the higher one: " figado de frango " matches "figado" (muito_alta) before "frango" is
// reached.
const std::vector<PurineList>& Levels() {
  static const auto* const kLevels = new std::vector<PurineList>{
      {"muito_alta",
       "Purinas muito altas",
       {"figado",
        "figados",
        "rim",
        "rins",
        "baco",
        "bacos",
        "pulmao",
        "pulmoes",
        "coracao",
        "coracoes",
        "moela",
        "moelas",
        "sardinha",
        "sardinhas",
        "anchova",
        "anchovas",
        "manjuba",
        "farinha de peixe",
        "farinha de visceras",
        "extrato de carne",
        "levedura",
        "levedo",
        "miudo",
        "miudos",
        "visceras"}},
      {"alta", "Purinas altas", {"cordeiro", "carneiro", "atum", "cavala", "arenque"}},
      {"moderada",
       "Purinas moderadas",
       {"lombo",       "suino",           "suina",   "porco",     "pernil",     "boi",
        "bovina",      "bovino",          "vaca",    "vitela",    "patinho",    "acem",
        "alcatra",     "musculo",         "coxao",   "fraldinha", "contrafile", "file mignon",
        "maminha",     "picanha",         "lagarto", "paleta",    "cupim",      "peito bovino",
        "carne moida", "carne de panela", "tilapia", "merluza",   "salmao"}},
      {"baixa_moderada", "Purinas baixas a moderadas", {"frango", "galinha", "peru"}},
      {"muito_baixa",
       "Purinas muito baixas",
       {"ovo",     "ovos",     "clara",     "cottage",   "ricota", "iogurte", "queijo",
        "batata",  "mandioca", "aipim",     "macaxeira", "inhame", "arroz",   "aveia",
        "abobora", "chuchu",   "abobrinha", "cenoura",   "maca",   "pera"}},
  };
  return *kLevels;
}

constexpr std::string_view kFatsAndMilk[] = {"oleo",    "azeite", "banha",   "manteiga",
                                             "gordura", "leite",  "toucinho"};

// Lower case without accents, every run of other characters than a-z and 0-9
// one blank, padded with blanks: whole words are then " word ".
std::string Padded(std::string_view name) {
  const std::string folded = text::FoldLower(name);
  // Starting with a blank and never adding a blank after a blank keeps runs single and the result
  // never empty. A name with no letters or digits gives " ".
  std::string out = " ";
  for (char c : folded) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (keep) {
      out.push_back(c);
    } else if (out.back() != ' ') {
      out.push_back(' ');
    }
  }
  if (out.back() != ' ') {
    out.push_back(' ');
  }
  return out;
}

// Index of the level in Levels(). An unknown code ranks one past the last level, so it is never at
// or above any flagged rank.
int Rank(std::string_view level) {
  const auto& levels = Levels();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (levels[i].level == level) {
      return static_cast<int>(i);
    }
  }
  return static_cast<int>(levels.size());
}

}  // namespace

std::optional<std::string_view> PurineLevel(std::string_view food_name) {
  const std::string name = Padded(food_name);
  // Only the first word is checked here. "oleo de sardinha" gets no level even though "sardinha"
  // is in the highest list, while "sardinha com oleo" still matches.
  for (std::string_view fat : kFatsAndMilk) {
    if (name.starts_with(" " + std::string(fat) + " ")) {
      return std::nullopt;
    }
  }
  for (const PurineList& list : Levels()) {
    for (std::string_view word : list.words) {
      // Words match only whole, with a blank on each side: "rim" is not found in " primavera ".
      // Multi-word entries such as "farinha de peixe" match because Padded leaves single blanks
      // between words.
      if (name.find(" " + std::string(word) + " ") != std::string::npos) {
        return list.level;
      }
    }
  }
  return std::nullopt;
}

// An unknown code comes back unchanged as its own label.
std::string_view PurineLevelLabel(std::string_view level) {
  for (const PurineList& list : Levels()) {
    if (list.level == level) {
      return list.label;
    }
  }
  return level;
}

// Restriction "moderada" flags only muito_alta (rank 0). "alta" and "moderada_alta" flag ranks 0
// to 1. "muito_alta" flags ranks 0 to 2, down to moderada. Any other restriction code leaves
// lowest at -1 and flags nothing.
std::vector<FlaggedPurine> FlaggedPurines(std::string_view restriction,
                                          const std::vector<std::string>& food_names) {
  // The lowest level flagged: levels are ranked from muito_alta (0) down.
  int lowest = -1;
  if (restriction == "moderada") {
    lowest = Rank("muito_alta");
  }
  if (restriction == "moderada_alta" || restriction == "alta") {
    lowest = Rank("alta");
  }
  if (restriction == "muito_alta") {
    lowest = Rank("moderada");
  }
  std::vector<FlaggedPurine> flagged;
  if (lowest < 0) {
    return flagged;
  }
  std::vector<std::string> seen;
  for (const std::string& name : food_names) {
    // Only the first of exactly equal names is checked and reported, and output keeps the input
    // order. The search of seen is linear, so cost grows with the square of the list length.
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
      continue;
    }
    seen.push_back(name);
    const auto level = PurineLevel(name);
    // With lowest 1, "atum" (rank 1) is flagged, "frango" (rank 3) is not, and names with no level
    // are skipped.
    if (level && Rank(*level) <= lowest) {
      flagged.push_back({name, *level});
    }
  }
  return flagged;
}

}  // namespace zelvana::menu
