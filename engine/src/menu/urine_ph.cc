// Predicted urine pH from the menu's base excess.
#include <cmath>
#include <string>

#include "zelvana/errors.h"
#include "zelvana/menu.h"
#include "zelvana/nutrients.h"

namespace zelvana::menu {
namespace {

// Nutrients of the base-excess formula with their coefficients (mmol per g).
struct Term {
  std::string_view code;
  double coefficient;
};
// g_per_kg is filled in this order and summed against it by index.
constexpr Term kTerms[] = {
    {"calcio", 49.9},   {"magnesio", 82.3},   {"sodio", 43.5},    {"potassio", 25.6},
    {"fosforo", -64.6}, {"metionina", -13.4}, {"cistina", -16.6}, {"cloro", -28.3},
};

// Joins catalogue names with ", ". GetNutrient throws for unknown codes, and every code passed
// here comes from kTerms or is "umidade".
std::string Names(const std::vector<std::string_view>& codes) {
  std::string out;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i > 0) {
      out += ", ";
    }
    out += nutrients::GetNutrient(codes[i]).name;
  }
  return out;
}

}  // namespace

std::optional<UrinePh> PredictUrinePh(std::string_view patient_id, std::optional<Species> species,
                                      const Menu& menu, const CompositionStore& compositions,
                                      Atwater atwater) {
  // Checked before species, so a menu of another patient throws even when there is no species.
  if (menu.patient_id != patient_id) {
    throw CalculationInputError("Cardápio de outro paciente.");
  }
  // Species only has to be present; nothing below reads it.
  if (!species) {
    return std::nullopt;
  }
  const MenuComposition composition = ComposeMenu(patient_id, menu, compositions, atwater);
  UrinePh result;
  // The negated test also rejects NaN dry matter.
  if (!composition.has_moisture || !(composition.dry_matter_grams > 0)) {
    result.status = "sem_umidade";
    result.message = "Sem dado de umidade nos alimentos: não dá para calcular na matéria seca.";
    return result;
  }
  const double dry_kg = composition.dry_matter_grams / 1000;
  std::vector<double> g_per_kg;
  for (const Term& term : kTerms) {
    std::optional<double> total_mg = composition.totals.Get(term.code);
    if (term.code == "cloro") {
      // Chloride that no table lists (in the tissues of the foods) is taken as
      // 1000 mg per 1000 kcal, plus what the foods register (salt and others).
      if (composition.energy_kcal > 0) {
        // With 500 kcal in the menu, 500 mg of intrinsic chloride is added to the registered
        // amount.
        result.chloride_intrinsic_mg = composition.energy_kcal * 1000 / 1000;
        result.chloride_registered_mg = total_mg.value_or(0);
        total_mg = *result.chloride_intrinsic_mg + *result.chloride_registered_mg;
      } else {
        // Without positive energy, chloride counts as missing even if foods register it.
        total_mg.reset();
      }
    }
    if (!total_mg) {
      result.missing.push_back(term.code);
      continue;
    }
    // Converts mg to g per kg of dry matter. 2000 mg of calcium in 400 g of dry matter gives 2 g /
    // 0.4 kg = 5 g/kg.
    const double value = *total_mg / 1000 / dry_kg;
    result.g_per_kg_dm.push_back({std::string(term.code), value});
    g_per_kg.push_back(value);
  }
  if (!result.missing.empty()) {
    result.status = "sem_dado";
    // Partial per-kg values are discarded, so a "sem_dado" result carries only the list of missing
    // codes.
    result.g_per_kg_dm.clear();
    result.message = "Sem dado de " + Names(result.missing) + " nos alimentos do cardápio.";
    return result;
  }
  double eb = 0;
  // The index pairing is sound because reaching this point means no term was skipped, so g_per_kg
  // holds one value per term.
  for (std::size_t i = 0; i < std::size(kTerms); ++i) {
    eb += kTerms[i].coefficient * g_per_kg[i];
  }
  result.status = "ok";
  result.eb = eb;
  result.ph = 6.269 + 0.0036 * eb - 0.000003 * eb * eb;
  // The quadratic 0.0036·eb − 0.000003·eb² peaks at eb = 0.0036 / (2 × 0.000003) = 600, where pH
  // is 7.349. Above 600, more base excess lowers the predicted pH.
  result.eb_above_peak = eb > 600;

  // An estimate when some food of the menu lacks a nutrient of the formula.
  for (const Term& term : kTerms) {
    if (term.code == "cloro") {
      continue;
    }
    // Items whose food has no composition or whose grams are not positive are ignored. The break
    // lists each code once, at the first food lacking it.
    for (const MenuItem& item : menu.items) {
      const FoodComposition* food = compositions.Find(item.food_id);
      if (food == nullptr || !(item.grams > 0)) {
        continue;
      }
      const auto value = food->per100g.Get(term.code);
      if (!value || !std::isfinite(*value)) {
        result.estimate_missing.push_back(term.code);
        break;
      }
    }
  }
  // Foods without moisture affect dry matter, so they also mark the result as an estimate.
  if (!composition.foods_without_moisture.empty()) {
    result.estimate_missing.emplace_back("umidade");
  }
  if (!result.estimate_missing.empty()) {
    result.message = "Estimativa: algum alimento do cardápio não tem " +
                     Names(result.estimate_missing) + " cadastrado.";
  }
  return result;
}

}  // namespace zelvana::menu
