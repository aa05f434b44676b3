/*
 * Holds a fixed catalogue of clinical specialties. Each entry has a code, a label, the guideline
 * groups it covers and a keyword pattern, and the functions answer lookups by code, filter stored
 * codes, collect groups, match names and decide whether a patient fits. Patterns run through a
 * small matcher: Compile splits a pattern into alternatives of atoms (characters, bracket classes,
 * \b boundaries, with "?" making the previous atom optional), and MatchAt backtracks through them
 * after case folding. PatternFinds tries each alternative at each position of the decoded text.
 * BringForward reorders names by that test, and PatientFits combines fixed rules per code with the
 * patient's diseases mapped through guidelines.
 */
#include "zelvana/specialties.h"

#include <algorithm>

#include "foods/text.h"
#include "zelvana/guidelines.h"
#include "zelvana/numerics.h"

namespace zelvana::specialties {
namespace {

// The catalogue is allocated once and never freed, so the span from Catalogue and the pointers
// from FindSpecialty stay valid for the whole program. Its order is the order in which Catalogue
// lists entries and FindSpecialty searches them.
const std::vector<Specialty>& All() {
  static const auto* const kAll = new std::vector<Specialty>{
      {"renal", "Renal", {"Doença renal (DRC)"}, R"(renal|\bdrc\b|iris|fósforo|fosforo)"},
      {"urinario",
       "Trato urinário",
       {"Urolitíase"},
       "urin|uról|urol|cistit|estruvita|oxalato|urato|pandora"},
      {"dermato",
       "Dermatologia",
       {"Dermatologia"},
       "dermat|atopia|alerg|hipersensib|piodermit|alopecia|demodic|pelo|pêlo|otite|esporotric"},
      {"endocrino",
       "Endocrinologia",
       {"Endocrinopatias"},
       "diabet|insulín|insulin|tireo|adreno|addison|cushing|lipem|lipidem"},
      {"gastro",
       "Gastroenterologia",
       {"Trato digestório", "Pâncreas"},
       R"(gastr|colit|intestin|disbiose|linfangiect|pancrea|\bipe\b|constipa|giard|hipocloridria|gases|esofag)"},
      {"figado",
       "Fígado",
       {"Fígado"},
       "hepát|hepat|colang|lipidose|shunt|biliar|cirrose|esteatose|vesícula"},
      {"cardio", "Cardiologia", {"Cardiopatias"}, "cardi"},
      {"onco",
       "Oncologia",
       {"Oncologia"},
       "câncer|cancer|carcinom|linfoma|sarcom|mastocit|melanom|neoplas|tumor|glioblast|hemangio|"
       "adenocarc"},
      {"neuro",
       "Neurologia",
       {"Neurologia"},
       "neuro|epileps|cognitiv|cinomose|mielopat|encefalopat|ansiedade"},
      {"obesidade", "Obesidade", {"Endocrinopatias"}, "obesid|resistência insulínica|lipem"},
      {"felinos",
       "Felinos",
       {},
       R"(felin|gat[oa]s?\b|fiv|felv|\bpif\b|lipidose|pandora|rinotraque)"},
      {"filhotes", "Filhotes e reprodução", {}, "filhote|crescimento|gesta|lacta|pseudociese"},
      {"idosos", "Idosos", {"Neurologia"}, "idos|longevid|sarcopen|cognitiv|artrose|catarata"},
      {"esporte",
       "Cães de esporte e trabalho",
       {},
       "trabalho|velocidade|atividade física|performance|mitocond"},
      {"intensivo", "Internação e paciente crítico", {}, "intern|crític|critic|cicatriza"},
  };
  return *kAll;
}

// JavaScript's case folding for a regular expression with "i" and without
// "u": the one-character upper case, unless that would turn a non-ASCII
// character into an ASCII one.
char32_t Canonical(char32_t c) {
  const char32_t upper = text::ToUpperChar(c);
  return c >= 128 && upper < 128 ? c : upper;
}

// Only ASCII letters, digits and underscore count, so an accented letter beside a keyword is seen
// as a boundary by "\b".
bool IsWordChar(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// One atom of an alternative: a character, a class, or a word boundary.
struct Atom {
  enum Kind { kChar, kClass, kBoundary } kind = kChar;
  std::u32string chars;  // canonical characters (one for kChar)
  // Set by a "?" right after the atom, letting MatchAt skip it without consuming text.
  bool optional = false;
};

// Only "|", "?", "\b" and "[...]" are special; every other character, including a backslash not
// followed by "b", becomes a literal. A class is a plain set of characters with no ranges or
// negation, so "gat[oa]s?" becomes g, a, t, the set {o, a} and an optional s.
std::vector<std::vector<Atom>> Compile(std::string_view pattern) {
  const std::u32string p = text::Decode(pattern);
  // Starts with one empty alternative so that a pattern without "|" yields a single sequence.
  std::vector<std::vector<Atom>> alternatives(1);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char32_t c = p[i];
    auto& seq = alternatives.back();
    if (c == '|') {
      alternatives.emplace_back();
    } else if (c == '?' && !seq.empty()) {
      seq.back().optional = true;
    } else if (c == '\\' && i + 1 < p.size() && p[i + 1] == 'b') {
      seq.push_back({Atom::kBoundary, {}, false});
      ++i;
    } else if (c == '[') {
      Atom atom{Atom::kClass, {}, false};
      for (++i; i < p.size() && p[i] != ']'; ++i) {
        atom.chars += Canonical(p[i]);
      }
      seq.push_back(atom);
    } else {
      seq.push_back({Atom::kChar, std::u32string(1, Canonical(c)), false});
    }
  }
  return alternatives;
}

// Tells whether seq, from atom a onward, matches s starting at pos. The match need not reach the
// end of s, so this is a substring test anchored only at pos.
bool MatchAt(const std::vector<Atom>& seq, std::size_t a, const std::u32string& s,
             std::size_t pos) {
  if (a == seq.size()) {
    return true;
  }
  const Atom& atom = seq[a];
  if (atom.kind == Atom::kBoundary) {
    // A boundary is where word-ness differs on the two sides; before the start and after the end
    // of the text counts as non-word.
    const bool before = pos > 0 && IsWordChar(s[pos - 1]);
    const bool after = pos < s.size() && IsWordChar(s[pos]);
    return before != after && MatchAt(seq, a + 1, s, pos);
  }
  // A greedy "?" tries the character first, then goes on without it.
  if (pos < s.size() && atom.chars.find(Canonical(s[pos])) != std::u32string::npos &&
      MatchAt(seq, a + 1, s, pos + 1)) {
    return true;
  }
  // When the character does not match, an optional atom is skipped without consuming input.
  return atom.optional && MatchAt(seq, a + 1, s, pos);
}

}  // namespace

std::span<const Specialty> Catalogue() { return All(); }

const Specialty* FindSpecialty(std::string_view code) {
  for (const Specialty& s : All()) {
    if (s.code == code) {
      return &s;
    }
  }
  return nullptr;
}

// Keeps the stored codes that exist in the catalogue, in stored order, duplicates included.
std::vector<std::string> KnownSpecialties(const std::vector<std::string>& stored) {
  std::vector<std::string> out;
  for (const std::string& code : stored) {
    if (FindSpecialty(code) != nullptr) {
      out.push_back(code);
    }
  }
  return out;
}

// Lists groups in order of first appearance without repeats, skipping unknown codes. For example,
// ["renal", "obesidade", "endocrino"] gives "Doença renal (DRC)" and then "Endocrinopatias" once.
std::vector<std::string_view> GroupsOf(const std::vector<std::string>& codes) {
  std::vector<std::string_view> out;
  for (const std::string& code : codes) {
    if (const Specialty* s = FindSpecialty(code)) {
      for (std::string_view g : s->groups) {
        if (std::find(out.begin(), out.end(), g) == out.end()) {
          out.push_back(g);
        }
      }
    }
  }
  return out;
}

// The pattern is recompiled on every call. pos runs up to s.size() inclusive, so an alternative
// that can match empty text is also tried at the end.
bool PatternFinds(std::string_view pattern, std::string_view text_utf8) {
  const std::u32string s = text::Decode(text_utf8);
  for (const auto& seq : Compile(pattern)) {
    for (std::size_t pos = 0; pos <= s.size(); ++pos) {
      if (MatchAt(seq, 0, s, pos)) {
        return true;
      }
    }
  }
  return false;
}

bool NameMatches(std::string_view name, const std::vector<std::string>& codes) {
  for (const std::string& code : codes) {
    const Specialty* s = FindSpecialty(code);
    if (s != nullptr && PatternFinds(s->pattern, name)) {
      return true;
    }
  }
  return false;
}

// Returns indices into names: first those matching any of the given specialties, then the rest,
// each part in its original order. With no codes the result is simply 0 to n−1.
std::vector<std::size_t> BringForward(const std::vector<std::string>& names,
                                      const std::vector<std::string>& codes) {
  std::vector<std::size_t> first, rest;
  for (std::size_t i = 0; i < names.size(); ++i) {
    (!codes.empty() && NameMatches(names[i], codes) ? first : rest).push_back(i);
  }
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// An unknown code fits no one. "felinos" and "filhotes" are decided only by species, stage and
// condition, never by diseases, while "obesidade" and "idosos" fall back to the disease check when
// their own rule fails.
bool PatientFits(const PatientFacts& patient, std::string_view code, std::string_view today) {
  const Specialty* s = FindSpecialty(code);
  if (s == nullptr) {
    return false;
  }
  if (code == "felinos") {
    return patient.species == "gato";
  }
  if (code == "filhotes") {
    return patient.life_stage == "filhote" || patient.condition == "gestante" ||
           patient.condition == "lactante";
  }
  if (code == "obesidade" && patient.condition == "obeso") {
    return true;
  }
  if (code == "idosos" && patient.birth_date) {
    // If either date cannot be read by js::DayNumber, the age rule is skipped rather than failing.
    const auto born = js::DayNumber(*patient.birth_date);
    const auto now = js::DayNumber(today);
    // 8 years of 365.25 days are 2922 days.
    if (born && now && *now - *born >= 2922) {
      return true;
    }
  }
  // A patient fits when any disease has a guideline whose group is one of this specialty's groups;
  // for example, "idosos" also fits a patient with a disease in "Neurologia".
  for (const std::string& disease : patient.diseases) {
    const guidelines::Guideline* g = guidelines::FindGuideline(disease);
    if (g != nullptr &&
        std::find(s->groups.begin(), s->groups.end(), g->group) != s->groups.end()) {
      return true;
    }
  }
  return false;
}

}  // namespace zelvana::specialties
