// Amino-acid balance, fine adjustment and supplementation of a menu.
//
// The ideal-protein balance scales the ten essential amino acids to fixed
// proportions of lysine; the solver finds how many grams of one food bring a
// nutrient to a target per 1000 kcal; the formula turns the nutrient table's
// amounts to supplement into dosed items of a compounded formula, with the
// ratios after supplementation and the diet snapshot kept with the
// prescription.
#ifndef ZELVANA_SUPPLEMENT_H_
#define ZELVANA_SUPPLEMENT_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelvana/menu.h"

namespace zelvana::supplement {

// ---- amino acids ----

struct BalanceRow {
  std::string_view code;
  double proportion = 0;  // % of lysine
  std::optional<double> current;
  std::optional<double> final_amount;
  std::optional<double> supplement;
  bool limiting = false;
};

struct Balance {
  std::string species;
  std::optional<double> lysine_final;
  std::vector<BalanceRow> rows;           // display order
  std::vector<std::string_view> missing;  // codes without data
};

// Ideal-protein balance of amounts per day (mg) by nutrient code. Composites
// come from their two parts when absent. Throws CalculationInputError
// "Proporção ideal de aminoácidos: só para cães e gatos." for another species.
// Example: dog, lysine 1000, met+cys 800, others at their share of 1000 ->
// lysineFinal 1250, met+cys limiting, lysine supplement 250.
Balance IdealProteinBalance(std::string_view species, const menu::NutrientValues& per_day);

// The codes the balance covers when its formula is prescribed: the ten codes
// and the parts of the two composites.
bool CoveredByBalance(std::string_view code);

struct ProteinCheck {
  bool low = false;   // below the species minimum
  bool near = false;  // below minimum + 3
  double min = 0;     // dog 23, cat 25 (% of energy)
};
std::optional<ProteinCheck> CheckProtein(std::string_view species, double protein_pct);

// ---- the solver ----

struct SolverInput {
  double total = 0;  // menu total of the nutrient (0 when no food has it)
  double energy_kcal = 0;
  std::optional<double> food_value;  // per 100 g; none: the food lacks the nutrient
  double food_kcal = 0;              // kcal per 100 g of the food (menu's Atwater set)
  double target = 0;                 // per 1000 kcal
  double grams_in_menu = 0;          // g0
};

struct SolverResult {
  bool ok = false;
  double add_grams = 0;
  double result_per_1000kcal = 0;
  std::string_view reason;  // sem_dado, ja_atingido, impossivel
  std::string message;
};

// Throws CalculationInputError "Informe o valor desejado por 1.000 kcal." for
// a target not > 0 and "O cardápio não tem energia." for a menu without
// energy (a removal of the whole nutrient would otherwise come out as ok).
// Example: total 800 mg at 1000 kcal, target 1000, food 36000 mg and 0 kcal
// per 100 g -> +0.5556 g; with 400 kcal per 100 g -> +0.5618 g.
SolverResult Solve(const SolverInput& in);

// A change of grams of one food spread over the recipe lines that hold it:
// an addition goes to the first line; a removal takes from the first line,
// then the next ones, and what no line holds is reported as short.
struct Spread {
  std::vector<double> lines;  // new grams, line by line
  double applied = 0;         // grams actually added (negative: removed)
  double shortfall = 0;       // grams of a removal no line could give
};
Spread SpreadChange(const std::vector<double>& lines, double delta);

// ---- targets of several nutrients ----

struct Target {
  std::string code;
  double target = 0;  // per 1000 kcal
  std::optional<double> max;
};

struct MultiRow {
  std::string code;
  double before = 0;
  std::optional<double> after;  // none for sem_dado
  double target = 0;
  std::optional<double> max;
  std::string_view status;  // sem_dado, acima_maximo, abaixo, atingido, ja_atingido
};

struct MultiResult {
  double add_grams = 0;
  double added_kcal = 0;
  int reached = 0;  // atingido or ja_atingido
  std::vector<MultiRow> rows;
};

MultiResult SolveMulti(const menu::NutrientValues& totals, double energy_kcal,
                       const menu::NutrientValues& food, double food_kcal,
                       const std::vector<Target>& targets);

// Rounding of a dose: Math.round(v·n)/n with n = 10^max(0, 2 − ⌊log10 v⌋)
// (three significant digits, whole units above 100); 0 for v <= 0.
// 1234.5 -> 1235, 56.78 -> 56.8, 0.01234 -> 0.0123.
double RoundDose(double value);

// How a typed dose was read. Commas are decimal marks; with a comma, points
// are thousands points. Without a comma a single point is a decimal mark
// ("0.500" is 0.5, "1.000" is 1: a dose 1000 times too large is the worse
// mistake), several points are thousands points.
struct DoseReading {
  std::optional<double> value;  // none: invalid or empty
  std::string_view
      how;  // vazio, inteiro, virgula_decimal, ponto_decimal, pontos_de_milhar, invalido
  bool ambiguous = false;             // "1.000": also readable as 1000
  std::optional<double> alternative;  // the other reading of an ambiguous text
  std::string message;                // what the field shows under it
};
DoseReading ReadDose(std::string_view text);

// A typed percentage: optional "+", "-" or "−", Brazilian number format.
std::optional<double> ReadPercentage(std::string_view text);

// ---- the formula ----

// One row of the menu's nutrient table, as the formula reads it (per day).
struct TableRow {
  std::string code;
  std::string_view status;  // the row's status (abaixo, adequado, ...)
  std::optional<double> menu_per_day, max_per_day, target_per_day, supplement_per_day, pct;
  bool target_above_max = false;
};

struct FormulaSettings {
  std::vector<std::pair<std::string, std::string>> doses;  // code -> typed dose
  bool equimolar = false;
  std::vector<std::pair<std::string, bool>> used;  // the "Usar" boxes the user changed
  std::vector<std::string> excluded;               // never supplemented (protocol)
  bool protein_low = false;
};

struct FormulaRow {
  std::string code;
  double supplement_per_day = 0;
  double computed_dose = 0;  // rounded for dosing
  DoseReading typed;         // the typed dose as read
  double dose = 0;           // the typed positive dose, else the computed one
  bool typed_in_force = false;
  bool used = false;
  bool covered_by_balance = false;  // left to the amino-acid formula
  double total_per_day = 0;         // diet + dose
  std::optional<double> max_per_day;
  bool above_max = false;         // diet + dose passes the maximum
  bool target_above_max = false;  // the target itself passes it
};

struct FormulaItem {
  std::string code;
  std::string name;
  double quantity = 0;
  std::string unit;
  bool amino = false;
  bool above_max = false;
};

struct RatioAfter {
  std::string_view key, label;
  std::optional<double> before, after;
  bool shown = false;  // a percentage or typed dose of one of its nutrients is in force
  std::optional<std::string_view> status;  // of the after value, against the range
};

struct SnapshotRow {
  std::string code;
  std::optional<double> diet, max;
};

struct Formula {
  std::vector<FormulaRow> rows;  // supplementable rows, table order
  std::vector<FormulaItem> items;
  std::vector<RatioAfter> ratios;
  std::vector<SnapshotRow> snapshot;   // rows with a maximum or used
  std::vector<std::string> above_max;  // codes whose dose or target passes the maximum
  std::string above_max_warning;
  bool can_prescribe = false;
  int missing = 0;  // rows below the minimum in supplementable groups
  std::string missing_text;
};

// The supplementation column and the formula prescription's content. With
// `amino` (the ideal-protein balance, only when its formula is on) the amino
// acids it covers leave the elementary list and its supplements above 0.5 mg
// join the formula.
Formula BuildFormula(const std::vector<TableRow>& rows, const FormulaSettings& settings,
                     const std::optional<Balance>& amino, Species species, menu::Stage stage);

}  // namespace zelvana::supplement

#endif  // ZELVANA_SUPPLEMENT_H_
