// Adequacy of a menu: every nutrient of a menu judged against a requirement
// table per 1000 kcal (the evaluation), and the nutrient table of the menu
// editor that turns it into per-day amounts, targets raised by percentages,
// amounts to supplement and to restrict, with the obesity and ration-only
// columns.
//
// Both work on dense arrays by catalogue position; results list nutrients in
// catalogue order (the evaluation) or by evaluation group and catalogue
// position (the nutrient table).
#ifndef ZELVANA_ADEQUACY_H_
#define ZELVANA_ADEQUACY_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelvana/guidelines.h"
#include "zelvana/menu.h"
#include "zelvana/requirements.h"

namespace zelvana::adequacy {

using requirements::Bounds;

// ---- evaluation ----

// Statuses: "adequado", "abaixo", "acima", "sem_referencia", "sem_dado" (and
// "sem_exigencia" for nutrient-table rows without a requirement).
std::string_view StatusLabel(std::string_view status);  // "Adequado", ... "Sem exigência"

struct Check {
  int position = 0;
  double value_per_1000kcal = 0;  // 0 when the menu has no data
  std::string_view status;
  Bounds bounds;                         // the table's min and max
  std::optional<double> percent_of_min;  // value / min x 100 when min > 0
  // "Atende o mínimo": below a minimum raised by an applied disease change
  // while meeting the table's own minimum (the change's `from.min`).
  std::optional<Bounds> optimised_from;
};

struct Evaluation {
  std::string patient_id;
  std::string profile_id;
  std::vector<Check> checks;                                             // catalogue order
  std::vector<int> below_min, above_max, missing_data, below_optimised;  // positions
  std::vector<std::pair<std::string_view, double>> ratios;               // the ratios that exist
  std::optional<double> calcium_phosphorus_ratio;                        // calcio / fosforo totals
  std::vector<std::string> unknown_nutrients;  // table rows skipped (codes outside the catalogue)
};

// Judges a menu against a table. Rows of ag_linoleico and ag_araquidico are
// skipped when the table also has omega6_la and omega6_aa (their synonyms).
// `changes` (the merge's, optional) mark the checks that meet the table's
// minimum and only miss a disease's raised one.
// Example: min 1.0 g per 1000 kcal, menu 0.8 -> "abaixo", percentOfMin 80.
Evaluation Evaluate(const menu::MenuComposition& composition,
                    const requirements::RequirementTable& table,
                    const std::vector<guidelines::Change>& changes = {});

// Per-day gap of one check for a day of `day_kcal` > 0: "falta" (min - value)
// x D / 1000 below the minimum, "passa" (value - max) x D / 1000 above the
// maximum; none otherwise. Example: min 1.0, value 0.8, 2000 kcal -> falta 0.4.
struct Gap {
  std::string_view kind;  // "falta", "passa"
  double amount = 0;
};
std::optional<Gap> DayGap(const Check& check, double day_kcal);

// ---- nutrient table ----

// Percentages over the minimum: for all rows, per evaluation group, per
// nutrient; and the total-fibre target in % of dry matter.
struct Percentages {
  std::optional<double> all;
  std::vector<std::pair<std::string, double>> groups;  // evaluation group code -> %
  std::vector<std::pair<int, double>> nutrients;       // catalogue position -> %
  std::optional<double> fiber_dry_matter;
};

// A percentage out of range: ignored, listed, never a failure of the table.
struct InvalidPercentage {
  std::string scope;  // "todos", "grupo", "nutriente", "fibra"
  std::string key;    // group code or nutrient code ("" for todos)
  std::string name;   // how the warning names it
  double value = 0;
  std::string message;
};

// The obesity column: minima for the reference energy of the ideal weight.
struct ObesityReference {
  double factor = 0;          // 95 (dog) or 85 (cat)
  double reference_kcal = 0;  // dog 95 x ideal^0.75, cat 85 x ideal^0.67
  std::string label;          // "Mín. fator {f}"
};

// The reference energy when the day's target restricts energy: a dog whose
// target comes from an energy factor below 95, or a cat whose energy comes
// from the obese-cat formula (source beginning "Gato obeso"); none otherwise.
// Throws CalculationInputError "Coluna da obesidade: cadastre o peso ideal do
// paciente." when it applies and the ideal weight is missing or not > 0.
std::optional<ObesityReference> ObesityReferenceFor(std::string_view species,
                                                    std::optional<double> energy_factor,
                                                    std::string_view energy_source,
                                                    std::optional<double> ideal_weight_kg);

// The ration-only comparison of the menu (its totals are the rations'
// nutrients for `day_energy_kcal`).
struct RationColumnInput {
  menu::NutrientValues totals;
  double day_energy_kcal = 0;
  double grams_per_day = 0;
  double share_pct = 0;
  std::string ration_name;
};

struct Row {
  int position = 0;
  std::string_view group;  // evaluation group
  bool has_requirement = false;
  std::string_view status;
  std::optional<double> min_per_day, max_per_day, menu_per_day;
  std::optional<double> deficit_per_day, excess_per_day;
  std::optional<double> pct;  // in force for the row (rows with a minimum)
  std::optional<double> target_per_day;
  bool above_max = false;  // the target passes the maximum by more than 0.05 %
  bool partial = false;
  bool meets_table_minimum = false;  // "atende o mínimo"
  std::optional<double> supplement_per_day, restrict_per_day;
  std::optional<double> dm_percent, target_dm_percent;
  std::optional<double> obesity_min_per_day;
  bool below_obesity_min = false;
  std::optional<double> ration_per_day;
  std::optional<Gap> ration_gap;
};

struct NutrientTable {
  std::string patient_id;
  std::string profile_id;
  double day_kcal = 0;
  std::vector<Row> rows;
  std::vector<int> above_max;  // positions of rows whose target passes the maximum
  std::vector<InvalidPercentage> invalid;
  std::string above_max_warning;  // empty when none
  std::string invalid_warning;    // empty when none
  std::optional<ObesityReference> obesity;
  std::string obesity_note;
  std::string ration_note;
};

// Builds the nutrient table of a menu for a day of `day_kcal`.
// Throws CalculationInputError:
//   "Avaliação e cardápio de pacientes diferentes."
//   "O cardápio precisa ter energia para calcular a tabela de nutrientes." (D not > 0)
//   "Sem dado de umidade nos alimentos: não dá para calcular a fibra na matéria seca."
//   "Energia inválida para a coluna de referência." (obesity reference not > 0)
// Percentages outside −100 … 5000 (fibre: 0 … 80) are ignored and listed
// with their messages; targets are never capped at the maximum, a target
// above it is flagged on its row and in `above_max`.
NutrientTable BuildNutrientTable(const Evaluation& evaluation,
                                 const menu::MenuComposition& composition, double day_kcal,
                                 const Percentages& percentages,
                                 const std::vector<int>& partial_positions,
                                 const std::optional<ObesityReference>& obesity = std::nullopt,
                                 const std::optional<RationColumnInput>& ration = std::nullopt);

// A number as the tables show it: two decimals below 10, one below 100, none
// above, trailing zeros dropped, thousands point and decimal comma
// (1234.5 -> "1.235", 2.8 -> "2,8").
std::string DisplayNumber(double x);

}  // namespace zelvana::adequacy

#endif  // ZELVANA_ADEQUACY_H_
