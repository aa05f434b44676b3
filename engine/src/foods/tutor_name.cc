// The food name pet owners read on prints and in the owner portal.
#include <string>
#include <vector>

#include "foods/text.h"
#include "zelvana/foods.h"

namespace zelvana::foods {
namespace {

// One row of the animal table that Derive searches; Derive reads a row only through a pointer to
// it.
struct AnimalWord {
  std::string_view word;  // upper case, as table names write it
  // Text placed after the cut name, for example "suíno" or "de frango"; when it is empty, as for
  // PEIXE, CRUSTÁCEO and MOLUSCO, no animal word is added and the cut name stands alone.
  std::string_view masculine;
  std::string_view feminine;  // empty: the animal has no feminine form
};

// Derive compares ToUpper of the whole first comma part exactly against `word`, and ToUpper keeps
// accents, so "SUÍNO" and "SUINO" each need their own row, and "Cordeiro australiano" matches only
// the CORDEIRO AUSTRALIANO row.
constexpr AnimalWord kAnimalWords[] = {
    {"SUÍNO", "suíno", "suína"},
    {"SUINO", "suíno", "suína"},
    {"BOVINO", "bovino", "bovina"},
    {"BOVINA", "bovino", "bovina"},
    {"FRANGO", "de frango", ""},
    {"GALINHA", "de galinha", ""},
    {"PERU", "de peru", ""},
    {"CORDEIRO", "de cordeiro", ""},
    {"CORDEIRO AUSTRALIANO", "de cordeiro australiano", ""},
    {"PATO", "de pato", ""},
    {"CODORNA", "de codorna", ""},
    {"AVESTRUZ", "de avestruz", ""},
    {"VEADO", "de veado", ""},
    {"COELHO", "de coelho", ""},
    {"JAVALI", "de javali", ""},
    {"OVINO", "ovino", "ovina"},
    {"CAPRINO", "caprino", "caprina"},
    {"BÚFALO", "de búfalo", ""},
    {"PEIXE", "", ""},
    {"CRUSTÁCEO", "", ""},
    {"MOLUSCO", "", ""},
};

// Splits only on ASCII blanks; runs of blanks yield no empty words, and each word is rebuilt from
// decoded code points, so an invalid byte comes back as U+FFFD.
std::vector<std::string> SplitWords(std::string_view s) {
  std::vector<std::string> words;
  std::string current;
  for (char32_t c : text::Decode(s)) {
    if (text::IsBlank(c)) {
      if (!current.empty()) {
        words.push_back(current);
      }
      current.clear();
    } else {
      text::AppendUtf8(current, c);
    }
  }
  if (!current.empty()) {
    words.push_back(current);
  }
  return words;
}

std::string Join(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      out += separator;
    }
    out += items[i];
  }
  return out;
}

// Whether the cut takes the feminine form: its last word ends in "a" (case
// and accents ignored, so table names in capitals work), except "dia";
// "carne" is feminine too although it ends in "e".
bool TakesFeminine(const std::string& cut) {
  // Only the last blank-separated word decides; for "PEITO SEM OSSO" the word "osso" ends in 'o',
  // so the masculine form is used.
  const std::vector<std::string> words = SplitWords(cut);
  if (words.empty()) {
    return false;
  }
  const std::string last = text::FoldLower(words.back());
  if (last == "carne") {
    return true;
  }
  if (last == "dia" || last == "mignon") {
    return false;
  }
  return !last.empty() && last.back() == 'a';
}

// Turns "ANIMAL, CUT, rest..." into "Cut animal, rest...". For example, "SUÍNO, LOMBO, ASSADO"
// gives head "LOMBO suíno", and lowering then capitalizing gives "Lombo suíno, assado".
std::string Derive(std::string_view base_name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The `<=` lets the text after the last comma be read too; empty or blank parts are dropped, so
  // "A,,B," yields only A and B.
  while (start <= base_name.size()) {
    std::size_t comma = base_name.find(',', start);
    if (comma == std::string_view::npos) {
      comma = base_name.size();
    }
    std::string part = text::Trim(base_name.substr(start, comma - start));
    if (!part.empty()) {
      parts.push_back(std::move(part));
    }
    start = comma + 1;
  }
  // A name with no comma, or only one non-blank part, is returned untouched; CapitalizeForTutor
  // still adjusts its case afterwards.
  if (parts.size() < 2) {
    return std::string(base_name);
  }
  const std::string animal_key = text::ToUpper(parts[0]);
  const AnimalWord* animal = nullptr;
  // The loop has no break, so if two rows shared a word the last one would win.
  for (const AnimalWord& candidate : kAnimalWords) {
    if (candidate.word == animal_key) {
      animal = &candidate;
    }
  }
  if (animal == nullptr) {
    return std::string(base_name);
  }

  std::string cut = parts[1];
  std::vector<std::string> rest(parts.begin() + 2, parts.end());
  const std::vector<std::string> words = SplitWords(cut);
  // `words.size()` means no "carne" was found; 0 or 1 marks where it sits.
  std::size_t carne_at = words.size();
  if (!words.empty() && text::ToUpper(words[0]) == "CARNE") {
    carne_at = 0;
  }
  // In "APENAS CARNE MOÍDA" the word APENAS is dropped and only the words after CARNE are kept.
  if (words.size() >= 2 && text::ToUpper(words[0]) == "APENAS" &&
      text::ToUpper(words[1]) == "CARNE") {
    carne_at = 1;
  }
  // For "BOVINO, CARNE MOÍDA, CRUA" the cut becomes "carne", "MOÍDA" is placed in front of the
  // rest, and the result is "Carne bovina, moída, crua".
  if (carne_at < words.size()) {
    const std::vector<std::string> after(words.begin() + static_cast<std::ptrdiff_t>(carne_at) + 1,
                                         words.end());
    cut = "carne";
    if (!after.empty()) {
      rest.insert(rest.begin(), Join(after, " "));
    }
  }
  // For a feminine cut with no feminine form in the row (e.g. "de frango"), the masculine text is
  // used instead.
  const std::string_view form =
      TakesFeminine(cut) && !animal->feminine.empty() ? animal->feminine : animal->masculine;
  std::string head = cut;
  if (!form.empty()) {
    head += " " + std::string(form);
  }
  std::vector<std::string> all{head};
  all.insert(all.end(), rest.begin(), rest.end());
  return text::CapitalizeFirst(text::ToLower(Join(all, ", ")));
}

}  // namespace

// Text that is more than 80 % capitals is lowered first, so "LOMBO SUÍNO" becomes "Lombo suíno".
// Mixed-case text keeps its case, and only its first letter is raised. Text with no letters is
// returned trimmed.
std::string CapitalizeForTutor(std::string_view input) {
  std::string trimmed = text::Trim(input);
  int letters = 0;
  int upper = 0;
  for (char32_t c : text::Decode(trimmed)) {
    if (!text::IsLetter(c)) {
      continue;
    }
    ++letters;
    if (text::IsUpper(c)) {
      ++upper;
    }
  }
  if (letters == 0) {
    return trimmed;
  }
  // More than 80 % upper case, in integers: upper / letters > 4 / 5.
  if (upper * 5 > letters * 4) {
    // With 5 letters, all upper case, 25 > 20 takes this branch; with 4 of 5 upper case, 20 > 20
    // fails and the case is kept.
    return text::CapitalizeFirst(text::ToLower(trimmed));
  }
  return text::CapitalizeFirst(trimmed);
}

std::string TutorFoodName(std::string_view food_id, std::string_view base_name,
                          const std::unordered_map<std::string, std::string>& clinic_labels) {
  // A clinic label for this id wins over the derived name unless it is blank once trimmed;
  // CapitalizeForTutor trims it again before use.
  if (const auto it = clinic_labels.find(std::string(food_id)); it != clinic_labels.end()) {
    if (!text::Trim(it->second).empty()) {
      return CapitalizeForTutor(it->second);
    }
  }
  return CapitalizeForTutor(Derive(base_name));
}

}  // namespace zelvana::foods
