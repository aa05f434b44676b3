// A menu composed from seed foods, evaluated against the seeded FEDIAF table
// for adult dogs (95 kcal/kg^0.75) with the chronic kidney disease guideline
// (IRIS 2) applied: the statuses a veterinarian would read off the figures.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "zelvana/adequacy.h"
#include "zelvana/guidelines.h"
#include "zelvana/menu.h"
#include "zelvana/nutrients.h"

namespace zelvana::adequacy {
namespace {

// One CSV record (quoted fields may hold commas and doubled quotes).
std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::vector<std::vector<std::string>> ReadCsv(const std::string& relative) {
  std::ifstream file(std::string(ZELVANA_REPO_ROOT) + "/" + relative);
  EXPECT_TRUE(file.good()) << relative;
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(file, line);  // header
  while (std::getline(file, line)) {
    if (!line.empty()) rows.push_back(SplitCsv(line));
  }
  return rows;
}

std::optional<double> Amount(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<double>(std::stod(text));
}

// The seeded table, read as the backend stores it.
requirements::RequirementTable SeededTable(const std::string& name) {
  requirements::RequirementTable table;
  for (const auto& row : ReadCsv("data/requirements/requirement_profiles.csv")) {
    if (row.at(2) == name) {
      table.id = row.at(0);
      table.name = row.at(2);
    }
  }
  EXPECT_FALSE(table.id.empty()) << name;
  for (const auto& row : ReadCsv("data/requirements/requirement_values.csv")) {
    if (row.at(0) == table.id) {
      table.AddStoredRow(row.at(1), {Amount(row.at(2)), Amount(row.at(3))});
    }
  }
  return table;
}

menu::CompositionStore SeedFoods(const std::set<std::string>& ids) {
  std::map<std::string, menu::FoodComposition> foods;
  for (const auto& row : ReadCsv("data/foods/food_nutrients.csv")) {
    if (ids.count(row.at(0))) {
      foods[row.at(0)].id = row.at(0);
      foods[row.at(0)].per100g.Set(row.at(1), std::stod(row.at(2)));
    }
  }
  menu::CompositionStore store;
  for (auto& [id, food] : foods) store.Put(food);
  EXPECT_EQ(store.size(), ids.size());
  return store;
}

const Check* CheckOf(const Evaluation& e, std::string_view code) {
  for (const Check& c : e.checks) {
    if (menu::CodeAt(c.position) == code) return &c;
  }
  return nullptr;
}

TEST(AdequacyOnSeedData, KidneyDogMenuAgainstFediafAdultTable) {
  const std::string chicken = "c1efbc9d-d888-5e24-9d4c-c5510c52c115";  // USDA, breast, cooked
  const std::string egg = "3e2c458a-1605-5135-8423-7d50dce8dddc";      // USDA, whole, cooked
  const std::string rice = "df96ae10-9074-5848-a4de-b105ba27505e";     // TACO, no vitamin D data
  const std::string carrot = "e9440564-5b8a-5917-893c-1a49cda9987b";   // USDA, cooked
  const std::string oil = "6ccc3999-2530-5b1e-8c3f-340d15600fae";      // USDA, soybean oil
  const menu::CompositionStore store = SeedFoods({chicken, egg, rice, carrot, oil});
  const menu::Menu m{
      "m1", "p1", {{chicken, 150}, {egg, 50}, {rice, 300}, {carrot, 100}, {oil, 10}}};
  const menu::MenuComposition c = menu::ComposeMenu("p1", m, store);
  // Protein 62.70 g, fat 21.03 g, carbohydrate 85.28 g: 696.6 kcal (3.5 / 8.5 / 3.5).
  ASSERT_NEAR(c.energy_kcal, 696.65, 0.01);

  const requirements::RequirementTable fediaf =
      SeededTable("FEDIAF 2025 — Cão adulto (95 kcal/kg^0,75)");
  EXPECT_TRUE(fediaf.unknown_codes.empty());

  // Without the guideline: sodium 278.6 mg per 1000 kcal is under the 290 minimum.
  EXPECT_EQ(CheckOf(Evaluate(c, fediaf), "sodio")->status, "abaixo");

  guidelines::AppliedSet all;
  all.all = true;
  const guidelines::MergeResult merged = guidelines::Merge("p1", "cao", fediaf, {"cao_drc_2"}, all);
  EXPECT_EQ(merged.profile.name, "FEDIAF 2025 — Cão adulto (95 kcal/kg^0,75) · IRIS 2");
  const Evaluation e = Evaluate(c, merged.profile, merged.changes);

  struct Expected {
    const char* code;
    double per_1000kcal;  // worked out from the seed figures
    const char* status;
    std::optional<double> min, max;
  };
  const Expected expected[] = {
      // 531.3 mg: the guideline's 700 maximum replaces 4000 and the table's
      // 1160 minimum, above it, is dropped.
      {"fosforo", 762.7, "acima", std::nullopt, 700},
      // 194.1 mg: 250–500 replaces the table's 290 minimum.
      {"sodio", 278.6, "adequado", 250, 500},
      // 62.7 g: the table's 52.1 g minimum; the guideline has no protein target.
      {"proteina", 90.0, "adequado", 52.1, std::nullopt},
      // 45 UI (the rice has no vitamin D data): the guideline asks for 600 UI
      // but the table's 567.5 UI ceiling stays.
      {"vit_d", 64.6, "abaixo", 600, 567.5},
      // 74.6 mg: 1250 replaces 1450; the 6250 maximum stays.
      {"calcio", 107.1, "abaixo", 1250, 6250},
  };
  for (const Expected& x : expected) {
    SCOPED_TRACE(x.code);
    const Check* check = CheckOf(e, x.code);
    ASSERT_NE(check, nullptr);
    EXPECT_NEAR(check->value_per_1000kcal, x.per_1000kcal, 0.05);
    EXPECT_EQ(check->status, x.status);
    EXPECT_EQ(check->bounds.min, x.min);
    EXPECT_EQ(check->bounds.max, x.max);
  }

  // The vitamin D change contradicts itself and is reported, not resolved by
  // dropping the safe maximum.
  const int vit_d = nutrients::NutrientPosition("vit_d");
  EXPECT_EQ(merged.conflicts, std::vector<int>{vit_d});
  for (const guidelines::Change& change : merged.changes) {
    EXPECT_EQ(change.table_max_kept, change.position == vit_d) << menu::CodeAt(change.position);
  }
}

}  // namespace
}  // namespace zelvana::adequacy

namespace zelvana::adequacy {
namespace {

// The seed's tables as the interface lists them, and the choice a new menu
// makes: never a gestation table for a plain adult (by name, "Cadela…" sorts
// before "Cão…"), always one for a gestating or lactating female.
TEST(AdequacyOnSeedData, TableChoiceOverTheSeededTables) {
  std::vector<requirements::TableListing> listings;
  std::map<std::string, std::string> names;
  for (const auto& row : ReadCsv("data/requirements/requirement_profiles.csv")) {
    listings.push_back({row.at(0), row.at(2), row.at(4), row.at(5), row.at(7) == "true"});
    names[row.at(0)] = row.at(2);
  }
  ASSERT_GE(listings.size(), 10u);
  struct Case {
    const char* species;
    const char* life_stage;
    const char* condition;
    const char* expected;
  };
  const Case cases[] = {
      {"cao", "adulto", "", "AAFCO 2014 — Cão adulto (manutenção)"},
      {"cao", "adulto", "castrado", "AAFCO 2014 — Cão adulto (manutenção)"},
      {"cao", "adulto", "gestante", "AAFCO 2014 — Cadela em gestação e lactação"},
      {"cao", "filhote", "", "AAFCO 2014 — Filhote de cão (crescimento)"},
      {"gato", "adulto", "", "AAFCO 2014 — Gato adulto (manutenção)"},
      {"gato", "adulto", "lactante", "AAFCO 2014 — Gata em gestação e lactação"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.species) + " " + c.life_stage + " " + c.condition);
    const auto choice =
        requirements::ChooseTable(listings, c.species, c.life_stage, std::nullopt, c.condition);
    ASSERT_TRUE(choice.id.has_value());
    EXPECT_EQ(names[*choice.id], c.expected);
  }
}

}  // namespace
}  // namespace zelvana::adequacy
