// Rules of the menu editor: the energy-target mode a stored menu opens in,
// the two roundings of quantities, the quantity tools (Easy, Arredondar,
// percentages to grams, a total weight, a fixed daily portion), the water
// need of the day and the patient's food restrictions.
//
// Every function is pure: the editor passes numbers it has read (typed text
// is read by the interface's decimal entry) and gets new quantities and the
// Portuguese message to show. Messages built here use comma numbers.
#ifndef ZELVANA_EDITOR_H_
#define ZELVANA_EDITOR_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelvana/profile.h"

namespace zelvana::editor {

// ---- roundings ----

// Every tool that multiplies quantities rounds each new one so: not finite or
// <= 0 -> 0; >= 1 g -> two decimals; below 1 g -> d decimals with
// d = min(6, max(2, 3 - floor(log10 g))). Examples: 12.3456 -> 12.35,
// 0.5 -> 0.5 (4 decimals), 0.0051234 -> 0.005123.
double ScalingRound(double grams);

// "Arredondar", for printing: >= 10 g -> whole grams; 1 to 10 g -> one
// decimal; 0.1 to 1 g -> two decimals; below 0.1 g -> min(6, 2 -
// floor(log10 g)) decimals, never below 0.000001 g; not finite or <= 0 -> 0.
// Examples: 12.34 -> 12, 3.456 -> 3.5, 0.1234 -> 0.12.
double PrintRound(double grams);

// ---- energy-target mode on opening ----

enum class EnergyMode { kSituation, kLegacy, kNer, kManual };
std::string_view EnergyModeCode(EnergyMode mode);  // situacao, legado, ner, manual
std::optional<EnergyMode> ParseEnergyMode(std::string_view code);

// The energy-target fields of a stored menu.
struct StoredEnergy {
  std::optional<EnergyMode> mode;  // absent on menus saved before the mode was stored
  std::optional<double> factor;    // energy_factor
  std::optional<double> target_kcal;
  std::optional<std::string> weight_basis;  // atual, ideal, meta
  std::optional<double> weight_used_kg;
};

// The patient's situation formula (an energy result without an old-system
// coefficient).
struct Situation {
  double maintenance_kcal = 0;
  double factor = 0;  // maintenance / resting energy
  std::string source;
};

struct EnergyOnOpen {
  EnergyMode mode = EnergyMode::kLegacy;
  std::string factor_text;                 // as the factor field shows it ("1,60", "95")
  std::string weight_basis;                // atual, ideal, meta
  std::optional<double> target_weight_kg;  // basis meta only
  std::optional<double> target_kcal;       // the target the editor opens with
  bool dirty = false;                      // the target was filled in
  std::string message;                     // shown when dirty
  // In the situation mode, a stored target the formula no longer gives is
  // kept: the formula's figure comes as an offer the user accepts or not.
  std::optional<double> offer_kcal;
  std::string offer_message;
};

// The stored mode wins (a situation mode without a situation formula falls
// back to the inference); a menu without a stored mode is inferred from its
// factor: situation formula and factor < 20 -> situacao; no factor with a
// target -> manual; no factor and no target, or factor >= 20 -> legado;
// factor < 20 -> ner. `default_coefficient` is the patient's default
// old-system coefficient (the factor text when the menu has none).
// A situation-mode menu without a target gets the formula's whole kcal and
// is marked dirty with "Meta atualizada pela situação atual do paciente: {k}
// kcal ({s}).".
EnergyOnOpen EnergyModeOnOpen(const StoredEnergy& stored, const std::optional<Situation>& situation,
                              double default_coefficient);

// ---- quantity tools ----

// One recipe line as the tools see it.
struct Line {
  double grams = 0;
  double kcal_per_100g = 0;  // protein x P + fat x F + carbohydrate x C of the food
  bool supplement = false;   // kind suplemento
  bool round = true;         // "Arredondar" rounds this food
};

// What a tool does to the recipe.
struct ToolResult {
  std::vector<double> grams;            // new quantity of every line, in order
  std::optional<double> portion_grams;  // the recipe total as the day (0.01 g)
  bool recipe_as_day = false;
  double total_grams = 0;
  double kcal = 0;  // energy of the new recipe
  std::string message;
  // A question to ask before applying the result ("… mesmo assim?").
  std::string confirm;
};

// "Easy": scales every line but the supplements with a quantity so that the
// recipe meets the target. Throws CalculationInputError "Informe a meta de
// energia em Parâmetros para ajustar.", "Só os suplementos têm energia no
// cardápio: inclua alimentos para ajustar as calorias.", "Os suplementos
// sozinhos já passam da meta de energia: diminua o suplemento antes do
// Easy.", "O cardápio ainda não tem energia para ajustar.".
// Example: a 10 kcal supplement in a 400 kcal recipe, target 600: the other
// lines x 590 / 390.
ToolResult Easy(const std::vector<Line>& lines, std::optional<double> target_kcal);

// "Arredondar": every line x the portion's scale (1 without a portion),
// print-rounded when marked, scaling-rounded otherwise; asks first when the
// scale is above 3 or below 1/3.
ToolResult RoundForPrint(const std::vector<Line>& lines, std::optional<double> scale,
                         std::optional<double> target_kcal);

// Percentages to grams: the percentages taken as grams, scaled to the target.
// `percentages` parallels `lines` (absent or <= 0: the line gets 0 g).
// Throws "Informe a meta de energia em Parâmetros para calcular as
// gramas.", "Informe a porcentagem de pelo menos um alimento.", "Os
// alimentos com porcentagem não têm calorias cadastradas, então não dá para
// bater a meta.". Asks first when they do not sum to 100 (± 0.05).
ToolResult PercentToGrams(const std::vector<Line>& lines,
                          const std::vector<std::optional<double>>& percentages,
                          std::optional<double> target_kcal);

// A total weight: every line in the same proportion. Throws "Informe o peso
// total desejado (g)." and "O cardápio ainda não tem quantidades para
// ajustar.".
ToolResult TotalWeight(const std::vector<Line>& lines, std::optional<double> total_grams);

// The daily portion typed in the portion KPI: absent clears it; else it must
// be > 0 ("Informe a porção diária em gramas."); the recipe needs quantities
// ("O cardápio não tem alimentos."). Lines stay as they are.
ToolResult FixedPortion(const std::vector<Line>& lines, std::optional<double> portion_grams,
                        std::optional<double> target_kcal);

// ---- water ----

struct WaterNeedInput {
  bool by_calories = false;  // the menu's rule: water_ml_per_kcal set
  Species species = Species::kDog;
  std::optional<double> weight_kg;    // the newest weight record; absent without one
  std::optional<double> ml_per_kg;    // default 60
  std::optional<double> ml_per_kcal;  // default by species
  std::optional<double> day_kcal;
  std::optional<double> food_water_ml;  // moisture of the day's food
};
struct WaterNeed {
  std::optional<double> need_ml;
  std::optional<double> offer_ml;
  // Why there is no figure: "sem_peso" (by weight without a weight record),
  // "sem_energia" (by calories without the day's energy), or empty.
  std::string missing;
  std::string message;
};
// By weight without a weight record there is no figure (a stand-in weight
// would print a made-up amount): "O paciente não tem peso registrado: a
// água pelo peso não é calculada. Registre o peso na ficha do paciente.".
WaterNeed WaterNeedOf(const WaterNeedInput& input);

// ---- food restrictions ----

// A restriction list typed as text: split at commas, semicolons and line
// breaks, trimmed, inner blanks collapsed, empty and repeated (after
// normalising) pieces dropped, each cut to 60 characters.
std::vector<std::string> SplitRestrictions(std::string_view text);

// The restrictions a food name hits: the normalised name (lower case, no
// accents, every run of other characters than a-z and 0-9 one blank) contains
// the normalised restriction as whole words, or followed by "s" or "es".
// "ovo" hits "OVOS COZIDOS", not "TOVO" nor "Ovolactovegetariano".
std::vector<std::string> RestrictionHits(std::string_view food_name,
                                         const std::vector<std::string>& restrictions);

}  // namespace zelvana::editor

#endif  // ZELVANA_EDITOR_H_
