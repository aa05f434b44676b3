/*
 * Maps nutrient codes to catalogue positions and picks the requirement table for a patient.
 * AddStoredRow skips a code that has no catalogue position and records it once, while
 * RequirePosition throws Failure for such a code. ChooseTable keeps the active listings of the
 * species and sorts them by name, then id. It then tries these in order: a reproduction table for
 * a pregnant or lactating patient, the patient's life stage, the stored id, and finally the first
 * candidate.
 */
#include "zelvana/requirements.h"

#include <algorithm>

#include "zelvana/errors.h"
#include "zelvana/nutrients.h"

namespace zelvana::requirements {

void RequirementTable::AddStoredRow(std::string_view code, Bounds b) {
  const int position = nutrients::NutrientPosition(code);
  // A position at or past kCatalogueSize means the code is not in the catalogue, so the row is not
  // stored.
  if (position >= kCatalogueSize) {
    // The linear search keeps each unknown code listed once, even when several rows carry it.
    if (std::find(unknown_codes.begin(), unknown_codes.end(), code) == unknown_codes.end()) {
      unknown_codes.emplace_back(code);
    }
    return;
  }
  SetRow(position, b);
}

int RequirePosition(std::string_view code) {
  const int position = nutrients::NutrientPosition(code);
  if (position >= kCatalogueSize) {
    throw Failure("Nutriente desconhecido: " + std::string(code));
  }
  return position;
}

TableChoice ChooseTable(const std::vector<TableListing>& tables, std::string_view species,
                        std::string_view life_stage, std::optional<std::string_view> stored_id,
                        std::string_view condition) {
  std::vector<const TableListing*> candidates;
  for (const TableListing& t : tables) {
    if (t.active && t.species == species) {
      candidates.push_back(&t);
    }
  }
  // Sorting by name, then id, makes the "first" table the same whatever order the listings arrive
  // in.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const TableListing* a, const TableListing* b) {
                     return a->name != b->name ? a->name < b->name : a->id < b->id;
                   });
  const auto first_of = [&candidates](std::string_view stage) -> std::optional<std::string> {
    for (const TableListing* t : candidates) {
      if (t->life_stage == stage) {
        return t->id;
      }
    }
    return std::nullopt;
  };
  std::optional<std::string> chosen;
  // A pregnant or lactating patient prefers a "reproducao" table and falls back to the life stage
  // when there is none.
  if (condition == "gestante" || condition == "lactante") {
    chosen = first_of("reproducao");
  }
  if (!chosen) {
    chosen = first_of(life_stage);
  }
  // The stored id is kept even if no candidate has it. An empty stored id counts as none.
  if (!chosen && stored_id && !stored_id->empty()) {
    chosen = std::string(*stored_id);
  }
  if (!chosen && !candidates.empty()) {
    chosen = candidates.front()->id;
  }
  TableChoice choice;
  // Stored "t1" with "t1" chosen gives false. No stored id with "t2" chosen gives true. With no
  // candidates and no stored id, the id is absent and changed is false.
  choice.changed = chosen.has_value() && (!stored_id || *stored_id != *chosen);
  choice.id = std::move(chosen);
  return choice;
}

}  // namespace zelvana::requirements
