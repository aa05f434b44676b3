// Clinical specialties: the fixed catalogue of areas a user may declare. A
// declaration restricts nothing; it brings forward the pathologies, disease
// groups and patients that likely matter to that user.
#ifndef ZELVANA_SPECIALTIES_H_
#define ZELVANA_SPECIALTIES_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelvana::specialties {

struct Specialty {
  std::string_view code;
  std::string_view label;
  std::vector<std::string_view> groups;  // disease-guideline groups; may be empty
  // Name pattern with JavaScript's regular-expression meaning under the "i"
  // flag (no "u"): alternatives "|", classes "[oa]", "?" after an atom and
  // "\b", whose word characters are ASCII letters, digits and "_" only.
  std::string_view pattern;
};

// The catalogue in display order.
std::span<const Specialty> Catalogue();
const Specialty* FindSpecialty(std::string_view code);

// A user's stored list reduced to catalogue codes, in stored order.
// Example: ["renal", "xyz"] -> ["renal"].
std::vector<std::string> KnownSpecialties(const std::vector<std::string>& stored);

// Union of the guideline groups of the codes, in order of first appearance;
// unknown codes contribute nothing.
std::vector<std::string_view> GroupsOf(const std::vector<std::string>& codes);

// Whether the pattern of one of the codes finds `name` (anywhere, ignoring
// case as JavaScript does). Example: "DRC IRIS 2" matches "renal";
// "FÓSFORO alto" matches "renal".
bool NameMatches(std::string_view name, const std::vector<std::string>& codes);

// Whether a JavaScript-style pattern (see Specialty::pattern) finds `text`.
bool PatternFinds(std::string_view pattern, std::string_view text);

// Positions of `names` in their new order: with no codes, unchanged;
// otherwise the matching names first and the others after, each part in its
// original order. Example: [A, B*, C, D*] -> [B, D, A, C].
std::vector<std::size_t> BringForward(const std::vector<std::string>& names,
                                      const std::vector<std::string>& codes);

// What the fit rule reads of a patient row.
struct PatientFacts {
  std::string species;                    // "cao", "gato"
  std::string life_stage;                 // "filhote", "adulto"
  std::string condition;                  // "" when none
  std::optional<std::string> birth_date;  // ISO date
  std::vector<std::string> diseases;      // guideline codes
};

// Whether a patient fits a specialty: an unknown code never; "felinos" by
// species gato alone; "filhotes" by life stage filhote or condition gestante
// or lactante alone; "obesidade" with condition obeso; "idosos" when born at
// least 8 years of 365.25 days before `today` (2922 days); otherwise when one
// of the patient's diseases belongs to a guideline group of the specialty.
// `today` is the local date, ISO; an impossible birth date counts as none.
bool PatientFits(const PatientFacts& patient, std::string_view code, std::string_view today);

}  // namespace zelvana::specialties

#endif  // ZELVANA_SPECIALTIES_H_
