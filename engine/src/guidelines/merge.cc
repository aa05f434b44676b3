// The merge of a patient's guidelines into a requirement table, and the two
// small rules that read its result.
#include <algorithm>
#include <array>

#include "zelvana/errors.h"
#include "zelvana/guidelines.h"
#include "zelvana/nutrients.h"

namespace zelvana::guidelines {

using requirements::kCatalogueSize;
using requirements::RequirementTable;

// The all flag overrides the list; otherwise the position is searched linearly, so an empty list
// with all false applies no change.
bool AppliedSet::Contains(int position) const {
  return all || std::find(positions.begin(), positions.end(), position) != positions.end();
}

MergeResult Merge(std::string_view patient_id, std::string_view species,
                  const RequirementTable& table, const std::vector<std::string>& disease_codes,
                  const AppliedSet& applied, bool spanish) {
  RequirePatientId(patient_id);
  MergeResult result;
  result.patient_id = std::string(patient_id);

  std::vector<const Guideline*> kept;
  // Codes are read in the caller's order. Unknown codes are reported once each, codes of another
  // species are skipped, and a repeated code keeps its first place. The order of kept later sets
  // both the change order and the profile name.
  for (const std::string& code : disease_codes) {
    const Guideline* g = FindGuideline(code);
    if (g == nullptr) {
      if (std::find(result.unknown.begin(), result.unknown.end(), code) == result.unknown.end()) {
        result.unknown.push_back(code);
      }
    } else if (g->species == species && std::find(kept.begin(), kept.end(), g) == kept.end()) {
      kept.push_back(g);
    }
  }

  // One change per nutrient, in the order the kept guidelines name them.
  std::array<int, kCatalogueSize> change_of;
  // -1 marks a nutrient that has no change yet. The shown table test requires every target to name
  // a catalogue nutrient, which keeps p inside this array.
  change_of.fill(-1);
  for (const Guideline* g : kept) {
    for (const Target& t : g->targets) {
      const int p = nutrients::NutrientPosition(t.nutrient);
      if (change_of[p] < 0) {
        change_of[p] = static_cast<int>(result.changes.size());
        Change c;
        c.position = p;
        if (table.Lists(p)) {
          c.from = table.bounds[p];
        }
        result.changes.push_back(std::move(c));
      }
      Change& c = result.changes[change_of[p]];
      c.by.push_back(g->short_name);
      c.by_es.push_back(g->short_es);
      c.notes.push_back(t.note);
      c.notes_es.push_back(t.note_es);
      // Several guidelines on one nutrient combine to the tightest bounds. For example, minima 500
      // and 600 give 600, and maxima 1500 and 1400 give 1400.
      if (t.range.min) {
        c.to.min = c.to.min ? std::max(*c.to.min, *t.range.min) : *t.range.min;
      }
      if (t.range.max) {
        c.to.max = c.to.max ? std::min(*c.to.max, *t.range.max) : *t.range.max;
      }
    }
  }

  RequirementTable merged = table;
  bool any_applied = false;
  for (Change& c : result.changes) {
    const Bounds targets = c.to;  // the guidelines' own bounds
    Bounds to = c.from;
    if (targets.min) {
      to.min = targets.min;
    }
    if (targets.max) {
      to.max = targets.max;
    }
    // Traced for vitamin D with table {159, 567.5} and a target minimum of 600 with no maximum: to
    // becomes {600, 567.5} and table_max_kept is true. For potassium, a target of {1500, 1500}
    // against the table's 1400 keeps 1400.
    if (c.from.max && (!targets.max || *targets.max > *c.from.max)) {
      // A table maximum is a safe limit: never raised, never dropped. With a
      // target minimum above it the change contradicts itself and, applied,
      // is reported as a conflict.
      to.max = c.from.max;
      c.table_max_kept = targets.max.has_value() || (to.min && *to.min > *c.from.max);
    }
    // Only a table minimum is dropped here. With table {100, 500} and a target maximum of 80, the
    // result is {none, 80}, whereas a contradiction from a target minimum stays and is reported.
    if (!targets.min && c.from.min && to.max && *c.from.min > *to.max) {
      to.min.reset();
    }
    c.to = to;
    // An unapplied change still carries its computed bounds, but the merged table keeps the old
    // row.
    c.applied = applied.Contains(c.position);
    if (c.applied) {
      any_applied = true;
      merged.SetRow(c.position, c.to);
      if (c.to.min && c.to.max && *c.to.min > *c.to.max) {
        result.conflicts.push_back(c.position);
      }
    }
  }

  // When nothing is applied, the original table is returned with its name unchanged.
  if (!kept.empty() && any_applied) {
    std::string shorts;
    for (const Guideline* g : kept) {
      if (!shorts.empty()) {
        shorts += " + ";
      }
      shorts += spanish ? g->short_es : g->short_name;
    }
    merged.name = table.name + " · " + shorts;
    result.profile = std::move(merged);
  } else {
    result.profile = table;
  }
  return result;
}

// The value must lie in the range from the old minimum up to, but not including, the raised one.
// With from.min 159 and to.min 600, a value of 300 gives true, while 100 and 600 give false.
bool SuggestsRaise(double value_per_1000kcal, const Change& change) {
  return change.from.min && change.to.min && *change.to.min > *change.from.min &&
         value_per_1000kcal >= *change.from.min && value_per_1000kcal < *change.to.min;
}

// Returns the first code, in the given order, that is known, matches the species and has a
// distribution, or nullptr if there is none.
const Guideline* DistributionSuggestion(std::string_view species,
                                        const std::vector<std::string>& disease_codes) {
  for (const std::string& code : disease_codes) {
    const Guideline* g = FindGuideline(code);
    if (g != nullptr && g->species == species && g->distribution) {
      return g;
    }
  }
  return nullptr;
}

}  // namespace zelvana::guidelines
