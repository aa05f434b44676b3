// Loads the shared catalogue seed into the database at start: the data folder
// (data/foods: foods.csv, food_nutrients.csv, food_cooking_factors.csv;
// data/requirements: requirement_profiles.csv, requirement_values.csv;
// data/guidelines: guidelines.csv; data/breeds: breeds.csv). A file named
// after a declared table, in the seed folder itself or in its subfolder
// foods/, requirements/, guidelines/ or breeds/, is loaded into it, parents before children; a file
// is loaded again only when its content changed (digest in seed_loads), and
// rows are upserted on the primary key, so loading is idempotent. When a
// changed file is loaded again, rows of its table that belong to a parent row
// of the seed (the composition of a base food) but are no longer in the file
// are removed; rows of other parents (clinic foods) are never touched.
//
// File format: UTF-8 CSV (RFC 4180), a header row of column names, empty
// field = null, booleans true/false, dot decimals.
#pragma once

#include <string>
#include <vector>

#include "core/schema.h"
#include "store/store.h"

namespace zelvana::core {

// Parses CSV text into rows of fields. Throws std::runtime_error with the
// line number on a malformed quote.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text);

// Returns the names of the files loaded now. Throws std::runtime_error naming
// the file and line of any bad row (unknown column, wrong type), or the two
// files when one table has a file in two folders.
std::vector<std::string> LoadSeed(store::Store& store, const Schema& schema,
                                  const std::string& dir);

}  // namespace zelvana::core
