// The nutrient catalogue: the fixed list of 111 nutrients that keys every
// per-nutrient value in diet formulation, with its groups, composite codes,
// units and the conversions used when a composition value is typed in.
//
// Amounts are always held per 100 g of food as offered, in the nutrient's
// catalogue unit. A missing value means "no data", never zero.
#ifndef ZELVANA_NUTRIENTS_H_
#define ZELVANA_NUTRIENTS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelvana::nutrients {

// One catalogue entry. `unit` is one of "kcal", "g", "mg", "mcg", "UI";
// `group` is a catalogue group code; `legacy` is the previous system's code
// (empty for purinas), carried for migrated data only.
struct Nutrient {
  std::string_view code;
  std::string_view name;
  std::string_view unit;
  std::string_view group;
  std::string_view legacy;
};

// A group code with its display label.
struct Group {
  std::string_view code;
  std::string_view label;
};

// The number of nutrients in the catalogue: the one place it is written; every
// per-nutrient array (and the interface, through the engine) takes it from here.
inline constexpr int kCatalogueSize = 111;

// The kCatalogueSize nutrients in catalogue order (the order is meaningful: nutrient
// tables sort by it inside each group).
std::span<const Nutrient> Catalogue();

// The entry of `code`, or nullptr when the code is not in the catalogue.
const Nutrient* FindNutrient(std::string_view code);

// The entry of `code`; throws Failure "Nutriente desconhecido: {code}" for a
// code outside the catalogue (an internal fault, not a user message).
const Nutrient& GetNutrient(std::string_view code);

// Zero-based position of `code` in catalogue order; 9999 for an unknown code,
// so that unknown codes sort last.
int NutrientPosition(std::string_view code);

// The ten catalogue groups in display order (geral, lipidios, carboidratos,
// fibras, minerais, vitaminas, omegas, aminoacidos, aminoacidos_ne, outros).
std::span<const Group> CatalogueGroups();
// The seven evaluation groups used when a menu is compared with requirements.
std::span<const Group> EvaluationGroups();
// The five supplement groups of the supplementation table.
std::span<const Group> SupplementGroups();

// Evaluation group of a nutrient: geral for geral/lipidios/carboidratos,
// aminoacidos for aminoacidos/aminoacidos_ne, fibras/minerais/vitaminas/omegas
// keep their own, anything else (an unknown code too) is outros.
std::string_view EvaluationGroup(std::string_view code);

// Supplement group of a nutrient, or nullopt for nutrients that are never
// supplemented (geral, lipidios, carboidratos, fibras) and unknown codes.
std::optional<std::string_view> SupplementGroup(std::string_view code);

// Sort key of the group-by-group listings: group position x 1000 + catalogue
// position. With `taurine_as_nonessential` (the dog's full-composition panel)
// taurina sorts as the last row of aminoacidos_ne. Unknown codes: 99999.
int DisplaySortKey(std::string_view code, bool taurine_as_nonessential = false);

// Composite nutrients (a code that is the sum of others). Foods store each
// value as entered; the relation only keeps supplementation from counting the
// same thing twice.
struct Composite {
  std::string_view code;
  std::vector<std::string_view> parts;
};
const std::vector<Composite>& CompositeNutrients();
// Parts of a composite code; empty for any other code.
std::vector<std::string_view> CompositeParts(std::string_view code);
// The omega code a fatty-acid code stands for in evaluation (ag_linoleico ->
// omega6_la, ag_araquidico -> omega6_aa); nullopt for other codes.
std::optional<std::string_view> SynonymOf(std::string_view code);

// Scale of a mass unit in milligrams: mcg 0.001, mg 1, g 1000, kg 1000000;
// nullopt for anything else.
std::optional<double> MassScaleMg(std::string_view unit);

// International units per milligram for the three vitamins that relate UI to
// mass: vit_a 3333.333333, vit_d 40000, vit_e 1.49; nullopt otherwise.
std::optional<double> UnitsPerMg(std::string_view code);

// Units offered when a value of `code` is typed in, the preselected one
// first. "RE" is vitamin A's "mcg RE". Throws like GetNutrient.
std::vector<std::string> OfferedUnits(std::string_view code);

// How a typed value relates to the food: per 100 g ("100g"), per kilogram
// ("1kg") or per label portion ("porcao").
enum class EntryBasis { kPer100g, kPerKg, kPerPortion };
std::optional<EntryBasis> ParseEntryBasis(std::string_view code);
std::string_view EntryBasisCode(EntryBasis basis);

// Factor that turns a typed value into a per-100-g value: 1, 0.1 or
// 100 / portion grams. Throws CalculationInputError "Informe o peso da porção
// em gramas." for a per-portion basis without a finite positive portion.
double EntryBasisFactor(EntryBasis basis, std::optional<double> portion_grams);

// Converts a typed composition value into the amount per 100 g in the
// catalogue unit, kept to at most 10 significant digits.
// Throws CalculationInputError:
//   "Valor inválido."                    value not finite or negative
//   "Unidade {u} não serve para {name}." unit not offered for the code
//   "Porcentagem acima de 100%."         unit "%" with a value above 100
//   "Informe o peso da porção em gramas." see EntryBasisFactor
// A percentage is a share of the product and ignores the entry basis.
// Examples: calcio 10 "%" per portion of 2.4 g -> 10000 (mg);
//   vit_a 1 "RE" -> 3.333333333 (UI); zinco 250 "mg" per kg -> 25 (mg);
//   calcio 0.5 "g" per portion of 5 g -> 10000 (mg).
// REQUIRES: `code` is in the catalogue (otherwise throws Failure).
double ConvertValue(std::string_view code, double value, std::string_view unit, EntryBasis basis,
                    std::optional<double> portion_grams);

// Grams check: whether an amount per 100 g, expressed in grams, exceeds
// 100.5 g. Only mass units take part; kcal and UI never trip it.
// Example: proteina 101 -> true; proteina 100.5 -> false; calcio 200000 mg -> true.
// REQUIRES: `code` is in the catalogue (otherwise throws Failure).
bool ExceedsGramsCheck(std::string_view code, double amount_per_100g);

// Inputs of carbohydrate by difference, grams per 100 g.
struct ProximateInputs {
  std::optional<double> protein;   // proteina
  std::optional<double> ash;       // materia_mineral
  std::optional<double> fat;       // gordura_total
  std::optional<double> fiber;     // fibra_total
  std::optional<double> moisture;  // umidade
};

// Result of carbohydrate by difference: either the missing inputs (codes, in
// the order proteina, materia_mineral, gordura_total, fibra_total, umidade) or
// raw = 100 - sum rounded to 9 decimals, value = max(0, raw), negative = raw < 0.
struct CarbohydrateByDifference {
  std::vector<std::string_view> missing;
  double raw = 0;
  double value = 0;
  bool negative = false;
};

// An input that is absent, not finite or negative counts as missing.
// Example: protein 20, ash 2, fat 5, fiber 1, moisture 75 -> raw -3, value 0,
// negative.
CarbohydrateByDifference ComputeCarbohydrateByDifference(const ProximateInputs& inputs);

}  // namespace zelvana::nutrients

#endif  // ZELVANA_NUTRIENTS_H_
