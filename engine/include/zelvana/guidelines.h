// Disease nutrition guidelines: the fixed table of diseases a patient may be
// marked with, each with nutrient targets per 1000 kcal and a suggested
// calorie distribution, and the rule that merges a patient's guidelines into
// a requirement table as suggested changes the veterinarian applies one by one.
//
// Texts come in Portuguese with their Spanish twins (the `_es` fields).
#ifndef ZELVANA_GUIDELINES_H_
#define ZELVANA_GUIDELINES_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelvana/requirements.h"

namespace zelvana::guidelines {

using requirements::Bounds;

inline constexpr std::string_view kSource = "Diretrizes do Zelvana 3.70.3";

// One nutrient target per 1000 kcal, in the nutrient's catalogue unit (UI for
// vit_d), with the note shown as the explanation of the suggested change.
struct Target {
  std::string_view nutrient;
  Bounds range;
  std::string_view note;
  std::string_view note_es;
};

// Calorie distribution, % of energy, for proteina, gordura_total, carboidrato.
// A single figure in the table ("P 38") is min = max.
struct Distribution {
  Bounds protein;
  Bounds fat;
  Bounds carbohydrate;
};

struct Guideline {
  std::string_view code;     // species-prefixed: "cao_drc_2", "gato_otite"
  std::string_view species;  // "cao" or "gato"
  std::string_view group;
  std::string_view name;
  std::string_view short_name;  // used when several guidelines are combined
  std::string_view group_es;
  std::string_view name_es;
  std::string_view short_es;
  std::vector<Target> targets;  // in the table's order
  std::optional<Distribution> distribution;
  bool registry_only = false;  // recorded without targets
};

// Every guideline in display order: the guidelines with targets as the table
// lists them, then the registry-only ones, each code for dog then cat.
std::span<const Guideline> Catalogue();

// The guidelines of one species, in display order.
std::vector<const Guideline*> GuidelinesOf(std::string_view species);

// The guideline of a code, or nullptr.
const Guideline* FindGuideline(std::string_view code);

// ---- merge into a requirement table ----

// A suggested change of one nutrient's row.
struct Change {
  int position = 0;                  // catalogue position of the nutrient
  Bounds from;                       // the table's own row (empty when the table lacks it)
  Bounds to;                         // the merged target
  std::vector<std::string_view> by;  // short names of the guidelines involved
  std::vector<std::string_view> by_es;
  std::vector<std::string_view> notes;  // their target notes
  std::vector<std::string_view> notes_es;
  bool applied = false;
  // The table's maximum was kept although the guidelines asked for more (a
  // minimum above it, or a higher maximum): a table maximum is a safe limit.
  bool table_max_kept = false;
};

struct MergeResult {
  std::string patient_id;
  requirements::RequirementTable profile;
  std::vector<Change> changes;       // in the order the guidelines name the nutrients
  std::vector<int> conflicts;        // positions of applied changes whose min exceeds the max
  std::vector<std::string> unknown;  // disease codes outside the guideline table
};

// Which changes are in force: all of them, or the listed nutrients.
struct AppliedSet {
  bool all = false;
  std::vector<int> positions;
  bool Contains(int position) const;
};

// Merges the patient's guidelines into `table`.
// 1. Disease codes outside the guideline table are listed in `unknown`;
//    guidelines of another species are ignored (not listed). Repeated codes
//    count once; the patient's order is kept.
// 2. Per nutrient named by a kept guideline: the new minimum is the highest
//    of the targets' minima and replaces the table's (also when lower); the
//    new maximum is the lowest of the targets' maxima. A table maximum is a
//    safe limit and is never dropped nor raised: a target maximum above it
//    leaves it in force, and a target minimum above it keeps it too (the
//    change then has its minimum above its maximum). Without target minima,
//    a table minimum above the new maximum is dropped.
// 3. Applied changes replace the table's rows; an applied change whose
//    minimum exceeds its maximum is a conflict.
// 4. With a kept guideline and an applied change, the profile is a copy
//    named "{table name} · {shorts}" (short names in the patient's order,
//    joined by " + "; the Spanish short names with `spanish`); otherwise it
//    is the table itself.
// Throws CalculationInputError "Paciente não informado." for an empty
// patient id.
// Example: a dog with cao_drc_2 and cao_cardio_leve: sodio 250–500 and
// 500–1000 merge to 500–500, fosforo ≤ 700 and ≤ 1000 to ≤ 700.
MergeResult Merge(std::string_view patient_id, std::string_view species,
                  const requirements::RequirementTable& table,
                  const std::vector<std::string>& disease_codes, const AppliedSet& applied,
                  bool spanish = false);

// Whether a change suggests raising a minimum that a menu value (per 1000
// kcal) meets today: both minima present, the new one higher, and
// old minimum <= value < new minimum.
// Example: old 1000, new 1250: 1100 -> true, 1250 -> false, 900 -> false.
bool SuggestsRaise(double value_per_1000kcal, const Change& change);

// The distribution of the first guideline, in the order of the patient's
// codes, that belongs to the species and has one; nullptr otherwise.
const Guideline* DistributionSuggestion(std::string_view species,
                                        const std::vector<std::string>& disease_codes);

}  // namespace zelvana::guidelines

#endif  // ZELVANA_GUIDELINES_H_
