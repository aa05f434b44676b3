/*
 * Tests pin the nutrient catalogue's order, lookups, groups, units, value conversion, the grams
 * check and carbohydrate by difference. They also compare the compiled catalogue with the CSV seed
 * tables under data/nutrients of the repository root. CsvFields splits seed lines, and SeedTable
 * turns a file into header-keyed rows. The seed tests read files at run time, so a missing file
 * fails rather than skips. Expected values are worked cases, and messages are checked as exact
 * Portuguese text.
 */
#include "zelvana/nutrients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zelvana/errors.h"

namespace zelvana::nutrients {
namespace {

// Positions are catalogue indices: the loop checks that NutrientPosition maps every code back to
// its own index, so the codes are unique and lookup agrees with order.
TEST(Catalogue, HoldsTheHundredElevenNutrientsInOrder) {
  const auto catalogue = Catalogue();
  ASSERT_EQ(catalogue.size(), 111u);
  EXPECT_EQ(catalogue.front().code, "energia");
  EXPECT_EQ(catalogue[5].code, "materia_mineral");
  EXPECT_EQ(catalogue[5].legacy, "MATERIA_MINERAL");
  EXPECT_EQ(catalogue[29].unit, "mcg");  // selenio
  EXPECT_EQ(catalogue[31].unit, "UI");   // vit_a
  EXPECT_EQ(catalogue.back().code, "purinas");
  EXPECT_EQ(catalogue.back().legacy, "");
  for (int i = 0; i < 111; ++i) {
    EXPECT_EQ(NutrientPosition(catalogue[i].code), i);
  }
}

TEST(Catalogue, UnknownCodesFailOrSortLast) {
  // Unknown codes get 9999, above every index from 0 to 110, so they sort after all catalogue
  // nutrients; FindNutrient returns null while GetNutrient throws Failure naming the code.
  EXPECT_EQ(NutrientPosition("xyz"), 9999);
  EXPECT_EQ(FindNutrient("xyz"), nullptr);
  try {
    GetNutrient("xyz");
    FAIL() << "expected a failure";
  } catch (const Failure& e) {
    EXPECT_STREQ(e.what(), "Nutriente desconhecido: xyz");
  }
}

// Splits one CSV line with double-quoted fields.
std::vector<std::string> CsvFields(const std::string& line) {
  // Starts with one empty field, so an empty line yields one empty field and a trailing comma
  // yields a final empty one; the result is never empty.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      // Inside quotes a doubled quote is a literal quote; the second one is consumed so it does
      // not toggle the quoted state again.
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back().push_back('"');
        ++i;
      } else {
        // Quote characters are never kept; they only switch whether commas split.
        quoted = !quoted;
      }
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back().push_back(c);
    }
  }
  return fields;
}

// The seed data carries the catalogue as a table too; the two must agree.
TEST(Catalogue, AgreesWithTheSeedCatalogueFile) {
  // The seed is part of the repository: a missing file is a fault, not a skip.
  std::ifstream file(std::string(ZELVANA_REPO_ROOT) + "/data/nutrients/catalogue.csv");
  // ASSERT ends the test here, since every later step reads the file.
  ASSERT_TRUE(file) << "data/nutrients/catalogue.csv missing";
  std::string line;
  std::getline(file, line);
  const std::vector<std::string> header = CsvFields(line);
  // Maps a header name to its column index; on a missing column it records a failure and returns
  // 0, which is always a valid index because CsvFields never returns an empty vector.
  auto column = [&](const std::string& name) {
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (header[i] == name) {
        return static_cast<int>(i);
      }
    }
    ADD_FAILURE() << "no column " << name;
    return 0;
  };
  const int code = column("code"), name = column("name"), unit = column("unit"),
            group = column("group"), legacy = column("legacy");
  std::size_t row = 0;
  // Rows must follow catalogue order exactly: the row counter is the catalogue index.
  while (std::getline(file, line)) {
    // Blank lines, including a trailing one, are skipped without advancing the row.
    if (line.empty()) {
      continue;
    }
    const std::vector<std::string> f = CsvFields(line);
    // Stops before Catalogue()[row] would read past the end when the file has extra rows; the
    // check after the loop catches a file with too few.
    ASSERT_LT(row, Catalogue().size());
    const Nutrient& n = Catalogue()[row];
    // Tags every failure below with the nutrient code so a mismatch names its row.
    SCOPED_TRACE(n.code);
    EXPECT_EQ(f[code], n.code);
    EXPECT_EQ(f[name], n.name);
    EXPECT_EQ(f[unit], n.unit);
    EXPECT_EQ(f[group], n.group);
    EXPECT_EQ(f[legacy], n.legacy);
    ++row;
  }
  EXPECT_EQ(row, Catalogue().size());
}

// Reads a seed table of data/nutrients as rows of named fields; empty when
// the file is not there.
std::vector<std::map<std::string, std::string>> SeedTable(const std::string& name) {
  // A missing or headerless file records a failure and returns no rows, so loops over the result
  // simply do nothing.
  std::vector<std::map<std::string, std::string>> rows;
  std::ifstream file(std::string(ZELVANA_REPO_ROOT) + "/data/nutrients/" + name);
  std::string line;
  if (!file || !std::getline(file, line)) {
    ADD_FAILURE() << "data/nutrients/" << name << " missing or empty";
    return rows;
  }
  const std::vector<std::string> header = CsvFields(line);
  while (std::getline(file, line)) {
    if (line.empty()) {
      continue;
    }
    const std::vector<std::string> fields = CsvFields(line);
    std::map<std::string, std::string> row;
    // A short row leaves its trailing columns out of the map, so a later at() on such a column
    // throws std::out_of_range, which gtest reports as a failure; fields beyond the header are
    // ignored.
    for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) {
      row[header[i]] = fields[i];
    }
    rows.push_back(row);
  }
  return rows;
}

// The groups, units and composites the seed data lists agree with the
// compiled catalogue too.
TEST(Catalogue, AgreesWithTheSeedGroupUnitAndCompositeTables) {
  const auto groups = SeedTable("groups.csv");
  ASSERT_FALSE(groups.empty());
  // The group table must match CatalogueGroups in count and in order, code and label alike.
  ASSERT_EQ(groups.size(), CatalogueGroups().size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    SCOPED_TRACE(groups[i].at("code"));
    EXPECT_EQ(groups[i].at("code"), CatalogueGroups()[i].code);
    EXPECT_EQ(groups[i].at("label"), CatalogueGroups()[i].label);
  }
  for (const Nutrient& n : Catalogue()) {
    // For each nutrient, the groups row with its catalogue group gives the expected evaluation and
    // supplement group; an empty supplement_group cell expects SupplementGroup to return nothing.
    for (const auto& g : groups) {
      if (g.at("code") != n.group) {
        continue;
      }
      SCOPED_TRACE(n.code);
      EXPECT_EQ(g.at("evaluation_group"), EvaluationGroup(n.code));
      EXPECT_EQ(g.at("supplement_group"), SupplementGroup(n.code).value_or(""));
    }
  }
  const auto evaluation = SeedTable("evaluation_groups.csv");
  ASSERT_EQ(evaluation.size(), EvaluationGroups().size());
  for (std::size_t i = 0; i < evaluation.size(); ++i) {
    EXPECT_EQ(evaluation[i].at("code"), EvaluationGroups()[i].code);
    EXPECT_EQ(evaluation[i].at("label"), EvaluationGroups()[i].label);
  }
  const auto supplement = SeedTable("supplement_groups.csv");
  ASSERT_EQ(supplement.size(), SupplementGroups().size());
  for (std::size_t i = 0; i < supplement.size(); ++i) {
    EXPECT_EQ(supplement[i].at("code"), SupplementGroups()[i].code);
    EXPECT_EQ(supplement[i].at("label"), SupplementGroups()[i].label);
  }
  for (const auto& row : SeedTable("entry_units.csv")) {
    SCOPED_TRACE(row.at("code"));
    std::vector<std::string> units;
    // The units cell lists the offered units separated by '|', in the order OfferedUnits must
    // return them.
    std::stringstream list(row.at("units"));
    for (std::string unit; std::getline(list, unit, '|');) {
      units.push_back(unit);
    }
    EXPECT_EQ(OfferedUnits(row.at("code")), units);
  }
  // Keyed by composite code; parts keep the file's row order, which CompositeParts must reproduce.
  std::map<std::string, std::vector<std::string_view>> composites;
  for (const auto& row : SeedTable("composites.csv")) {
    // Parts go through FindNutrient so a part code outside the catalogue is reported and skipped
    // instead of stored.
    const Nutrient* part = FindNutrient(row.at("part_code"));
    if (part == nullptr) {
      ADD_FAILURE() << "unknown part " << row.at("part_code");
      continue;
    }
    composites[row.at("composite_code")].push_back(part->code);
  }
  // The count catches composites the engine has but the file lacks, which the loop below would
  // never visit.
  EXPECT_EQ(composites.size(), CompositeNutrients().size());
  for (const auto& [code, parts] : composites) {
    EXPECT_EQ(CompositeParts(code), parts) << code;
  }
  for (const auto& row : SeedTable("synonyms.csv")) {
    // A row with an empty synonym_of expects SynonymOf to return nothing.
    EXPECT_EQ(SynonymOf(row.at("code")).value_or(""), row.at("synonym_of"));
  }
  for (const auto& row : SeedTable("ui_per_mg.csv")) {
    // Compared exactly: the engine's factor must equal the decimal text parsed by stod, and a
    // missing factor compares as 0.
    EXPECT_EQ(UnitsPerMg(row.at("code")).value_or(0), std::stod(row.at("ui_per_mg")));
  }
  for (const auto& row : SeedTable("mass_units.csv")) {
    EXPECT_EQ(MassScaleMg(row.at("unit")).value_or(0), std::stod(row.at("mg_scale")));
  }
}

TEST(Groups, EvaluationAndSupplementGroupsFollowTheCatalogueGroup) {
  const struct {
    const char* code;
    const char* evaluation;
    const char* supplement;  // "" = never supplemented
  } cases[] = {
      {"energia", "geral", ""},
      {"gordura_total", "geral", ""},
      {"amido", "geral", ""},
      {"fibra_total", "fibras", ""},
      {"calcio", "minerais", "minerais"},
      {"vit_a", "vitaminas", "vitaminas"},
      {"omega3_epa", "omegas", "omegas"},
      {"lisina", "aminoacidos", "aminoacidos"},
      {"glicina", "aminoacidos", "aminoacidos"},
      {"carnitina", "outros", "outros"},
      {"desconhecido", "outros", ""},
  };
  // A code outside every group, such as "desconhecido", falls into "outros" for evaluation and is
  // never supplemented.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(EvaluationGroup(c.code), c.evaluation);
    EXPECT_EQ(SupplementGroup(c.code).value_or(""), c.supplement);
  }
  EXPECT_EQ(CatalogueGroups().size(), 10u);
  EXPECT_EQ(EvaluationGroups().size(), 7u);
  EXPECT_EQ(SupplementGroups().size(), 5u);
}

TEST(Groups, DisplaySortKeyPutsTaurineLastAmongNonEssentialsForDogs) {
  // Energy sorts first with key 0; gordura_total gets 1003, and it sorts before amido.
  EXPECT_EQ(DisplaySortKey("energia"), 0);
  EXPECT_EQ(DisplaySortKey("gordura_total"), 1003);  // lipidios, position 3
  EXPECT_LT(DisplaySortKey("gordura_total"), DisplaySortKey("amido"));
  // With the dog flag set, taurina moves after ornitina but stays before carnitina; without it,
  // taurina precedes alanina.
  EXPECT_LT(DisplaySortKey("taurina"), DisplaySortKey("alanina"));
  EXPECT_GT(DisplaySortKey("taurina", true), DisplaySortKey("ornitina", true));
  EXPECT_LT(DisplaySortKey("taurina", true), DisplaySortKey("carnitina", true));
}

TEST(Composites, PartsAndSynonyms) {
  // Parts come back in a fixed order, and a plain nutrient such as calcio has none.
  EXPECT_EQ(CompositeParts("omega3_total"),
            (std::vector<std::string_view>{"omega3_ala", "omega3_epa", "omega3_dha"}));
  EXPECT_EQ(CompositeParts("metionina_cistina"),
            (std::vector<std::string_view>{"metionina", "cistina"}));
  EXPECT_TRUE(CompositeParts("calcio").empty());
  // Synonyms point one way: the ag_ codes resolve to omega6 codes, while omega6_la itself has
  // none.
  EXPECT_EQ(SynonymOf("ag_linoleico").value_or(""), "omega6_la");
  EXPECT_EQ(SynonymOf("ag_araquidico").value_or(""), "omega6_aa");
  EXPECT_FALSE(SynonymOf("omega6_la"));
}

TEST(Units, OfferedUnitsPutTheCatalogueUnitFirst) {
  const struct {
    const char* code;
    std::vector<std::string> units;
  } cases[] = {
      {"energia", {"kcal"}},
      {"vit_a", {"UI", "RE", "mcg", "mg", "g"}},
      {"vit_d", {"UI", "mcg", "mg", "g"}},
      {"vit_e", {"UI", "mg", "mcg", "g"}},
      {"proteina", {"g", "mcg", "mg", "kg", "%"}},
      {"calcio", {"mg", "mcg", "g", "kg", "%"}},
      {"selenio", {"mcg", "mg", "g", "kg", "%"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(OfferedUnits(c.code), c.units);
  }
}

TEST(ValueConversion, ConvertsToTheCatalogueUnitPer100g) {
  const struct {
    const char* name;
    const char* code;
    double value;
    const char* unit;
    EntryBasis basis;
    std::optional<double> portion;
    double expected;
  } cases[] = {
      {"percent ignores the portion", "calcio", 10, "%", EntryBasis::kPerPortion, 2.4, 10000},
      {"percent of a gram nutrient", "proteina", 25, "%", EntryBasis::kPer100g, {}, 25},
      {"vitamin A in mcg RE", "vit_a", 1, "RE", EntryBasis::kPer100g, {}, 3.333333333},
      {"vitamin A in mcg", "vit_a", 1, "mcg", EntryBasis::kPer100g, {}, 3.333333333},
      {"vitamin D in mcg", "vit_d", 1, "mcg", EntryBasis::kPer100g, {}, 40},
      {"vitamin E in mg", "vit_e", 1, "mg", EntryBasis::kPer100g, {}, 1.49},
      {"zinc per kilogram", "zinco", 250, "mg", EntryBasis::kPerKg, {}, 25},
      {"calcium grams per portion", "calcio", 0.5, "g", EntryBasis::kPerPortion, 5, 10000},
      {"catalogue unit per 100 g", "proteina", 20, "g", EntryBasis::kPer100g, {}, 20},
      {"selenium mg to mcg", "selenio", 0.03, "mg", EntryBasis::kPer100g, {}, 30},
      {"ten significant digits", "proteina", 1, "g", EntryBasis::kPerPortion, 3, 33.33333333},
      {"zero is a value", "calcio", 0, "mg", EntryBasis::kPer100g, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(ConvertValue(c.code, c.value, c.unit, c.basis, c.portion), c.expected);
  }
}

TEST(ValueConversion, RefusesWithTheMessagesOfTheForm) {
  const struct {
    const char* code;
    double value;
    const char* unit;
    EntryBasis basis;
    std::optional<double> portion;
    const char* message;
  } cases[] = {
      {"calcio", -1, "mg", EntryBasis::kPer100g, {}, "Valor inválido."},
      {"calcio", NAN, "mg", EntryBasis::kPer100g, {}, "Valor inválido."},
      {"calcio", INFINITY, "mg", EntryBasis::kPer100g, {}, "Valor inválido."},
      {"calcio", 1, "UI", EntryBasis::kPer100g, {}, "Unidade UI não serve para Cálcio."},
      {"energia",
       1,
       "g",
       EntryBasis::kPer100g,
       {},
       "Unidade g não serve para Energia metabolizável."},
      {"vit_d", 1, "RE", EntryBasis::kPer100g, {}, "Unidade RE não serve para Vitamina D."},
      {"calcio", 100.5, "%", EntryBasis::kPer100g, {}, "Porcentagem acima de 100%."},
      {"calcio", 1, "mg", EntryBasis::kPerPortion, {}, "Informe o peso da porção em gramas."},
      {"calcio", 1, "mg", EntryBasis::kPerPortion, 0, "Informe o peso da porção em gramas."},
      {"calcio", 1, "mg", EntryBasis::kPerPortion, NAN, "Informe o peso da porção em gramas."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      ConvertValue(c.code, c.value, c.unit, c.basis, c.portion);
      // ADD_FAILURE rather than FAIL keeps the loop going so every case is reported.
      ADD_FAILURE() << "expected an error";
    } catch (const CalculationInputError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_DOUBLE_EQ(ConvertValue("calcio", 100, "%", EntryBasis::kPer100g, std::nullopt), 100000);
}

TEST(GramsCheck, TripsAbove100Point5GramsOfMassOnly) {
  const struct {
    const char* code;
    double amount;
    bool exceeds;
  } cases[] = {
      {"proteina", 101, true},   {"proteina", 100.5, false}, {"proteina", 100.50001, true},
      {"calcio", 100500, false}, {"calcio", 100501, true},   {"selenio", 200000000, true},
      {"energia", 900, false},   {"vit_a", 1e9, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.amount));
    EXPECT_EQ(ExceedsGramsCheck(c.code, c.amount), c.exceeds);
  }
}

TEST(CarbohydrateByDifference, ComputesOrListsMissingInputs) {
  // 20+2+5+1+75 = 103, so the raw difference is -3; the value is clamped to 0 and flagged
  // negative.
  const auto negative = ComputeCarbohydrateByDifference({20, 2, 5, 1, 75});
  EXPECT_TRUE(negative.missing.empty());
  EXPECT_DOUBLE_EQ(negative.raw, -3);
  EXPECT_EQ(negative.value, 0);
  EXPECT_TRUE(negative.negative);

  // 100 - 99.9 is 0.09999999999999432 unrounded; nine decimals give 0.1.
  const auto rounded = ComputeCarbohydrateByDifference({33.3, 0.3, 0.3, 0, 66});
  EXPECT_EQ(rounded.raw, 0.1);
  EXPECT_FALSE(rounded.negative);

  // The sum lands a hair above 100, so the difference rounds to -0: no
  // carbohydrate, not a negative one, and the value shown is a plain 0 (a
  // negative zero is printed "-0").
  const auto hair = ComputeCarbohydrateByDifference({0.1, 0.1, 66.7, 20.2, 12.9});
  EXPECT_EQ(hair.raw, 0);
  EXPECT_FALSE(hair.negative);
  EXPECT_EQ(hair.value, 0);
  EXPECT_FALSE(std::signbit(hair.value));

  // Absent, negative and NaN inputs each count as missing, reported by nutrient code in input
  // order.
  const auto missing = ComputeCarbohydrateByDifference({20, std::nullopt, -1, NAN, 70});
  EXPECT_EQ(missing.missing,
            (std::vector<std::string_view>{"materia_mineral", "gordura_total", "fibra_total"}));
}

}  // namespace
}  // namespace zelvana::nutrients
