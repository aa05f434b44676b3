// Requirement tables: per nutrient, an optional minimum and maximum per 1000
// kcal of the diet's energy, in the nutrient's catalogue unit. The values are
// reference data held by the backend; the engine only reads them.
//
// Tables are dense: one slot per catalogue position. A code the catalogue
// does not know cannot be a row; a table read from stored data skips such a
// row and keeps its code in `unknown_codes`, so that one bad row is reported
// instead of breaking every menu evaluated on that table.
#ifndef ZELVANA_REQUIREMENTS_H_
#define ZELVANA_REQUIREMENTS_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelvana/menu.h"

namespace zelvana::requirements {

using menu::kCatalogueSize;

// A minimum and a maximum, either of which may be absent.
struct Bounds {
  std::optional<double> min;
  std::optional<double> max;
  bool empty() const { return !min && !max; }
};

struct RequirementTable {
  std::string id;
  std::string name;
  // listed[p]: the table has a row for the nutrient at catalogue position p
  // (a row may have neither bound: it is then evaluated "sem_referencia").
  std::array<std::uint8_t, kCatalogueSize> listed{};
  std::array<Bounds, kCatalogueSize> bounds{};
  // Codes of stored rows that the catalogue does not know, in the order met.
  std::vector<std::string> unknown_codes;

  bool Lists(int position) const { return listed[position] != 0; }
  void SetRow(int position, Bounds b) {
    listed[position] = 1;
    bounds[position] = b;
  }
  // Adds a row read from stored data: a code outside the catalogue is
  // skipped and remembered in unknown_codes; a repeated code keeps its last row.
  void AddStoredRow(std::string_view code, Bounds b);
};

// Catalogue position of a code that a caller passed; throws Failure
// "Nutriente desconhecido: {code}" for a code outside the catalogue.
int RequirePosition(std::string_view code);

// A requirement table of a species and life stage as the backend lists it
// (`requirement_profiles`).
struct TableListing {
  std::string id;
  std::string name;
  std::string species;     // "cao" or "gato"
  std::string life_stage;  // "filhote", "adulto", ...
  bool active = true;
};

struct TableChoice {
  std::optional<std::string> id;  // none: the species has no table and nothing is stored
  bool changed = false;           // differs from the stored table (the menu becomes unsaved)
};

// The table a menu uses, chosen again each time the menu is opened. The
// candidates are the active tables of the patient's species, taken in name
// order and then id order (byte order, the same on every database, whatever
// order the rows arrived in): the first table of the patient's life stage;
// else the stored table when there is one; else the first table of the
// species. A female with the condition "gestante" or "lactante" takes,
// before that, the first table of the life stage "reproducao" (the gestation
// and lactation tables, which no patient's life stage names).
// Example: tables "B" (adulto) and "A" (filhote) for a puppy with "B"
// stored -> "A", changed; for an adult with nothing stored -> "B".
TableChoice ChooseTable(const std::vector<TableListing>& tables, std::string_view species,
                        std::string_view life_stage, std::optional<std::string_view> stored_id,
                        std::string_view condition = {});

}  // namespace zelvana::requirements

#endif  // ZELVANA_REQUIREMENTS_H_
