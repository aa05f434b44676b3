// Menu composition, portion, energy split, water, ration-only comparison,
// product composition and cost.
#include <algorithm>
#include <cmath>
#include <string>

#include "zelvana/energy.h"
#include "zelvana/errors.h"
#include "zelvana/menu.h"
#include "zelvana/numerics.h"
#include "zelvana/nutrients.h"

namespace zelvana::menu {
namespace {

constexpr int kCatalogueSize = 111;

void AddOnce(std::vector<std::string>& ids, const std::string& id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
    ids.push_back(id);
  }
}

double RoundTo9Decimals(double x) { return js::MathRound(x * 1e9) / 1e9; }

bool IsMeals(double meals) { return js::IsInteger(meals) && meals >= 1; }

}  // namespace

// ---- NutrientValues ----

NutrientValues::NutrientValues() { slot_by_position_.fill(-1); }

int NutrientValues::Slot(std::string_view code) const {
  const int position = nutrients::NutrientPosition(code);
  if (position < kCatalogueSize) {
    return slot_by_position_[position];
  }
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].code == code) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::optional<double> NutrientValues::Get(std::string_view code) const {
  const int slot = Slot(code);
  if (slot < 0) {
    return std::nullopt;
  }
  return items_[slot].value;
}

void NutrientValues::Set(std::string_view code, double value) {
  const int slot = Slot(code);
  if (slot >= 0) {
    items_[slot].value = value;
    return;
  }
  const int position = nutrients::NutrientPosition(code);
  if (position < kCatalogueSize) {
    slot_by_position_[position] = static_cast<int>(items_.size());
  }
  items_.push_back({std::string(code), value});
}

void NutrientValues::Add(std::string_view code, double value) {
  const int slot = Slot(code);
  if (slot >= 0) {
    items_[slot].value += value;
    return;
  }
  Set(code, 0 + value);
}

// ---- CompositionStore ----

void CompositionStore::Put(FoodComposition composition) {
  std::string id = composition.id;
  foods_.insert_or_assign(std::move(id), std::move(composition));
}

void CompositionStore::Drop(std::string_view food_id) { foods_.erase(std::string(food_id)); }

const FoodComposition* CompositionStore::Find(std::string_view food_id) const {
  const auto it = foods_.find(std::string(food_id));
  return it == foods_.end() ? nullptr : &it->second;
}

// ---- Atwater ----

AtwaterFactors FactorsOf(Atwater atwater) {
  return atwater == Atwater::kStandard ? AtwaterFactors{4, 9, 4} : AtwaterFactors{3.5, 8.5, 3.5};
}

std::optional<Atwater> ParseAtwater(std::string_view code) {
  if (code == "padrao") {
    return Atwater::kStandard;
  }
  if (code == "modificado") {
    return Atwater::kModified;
  }
  return std::nullopt;
}

std::string_view AtwaterCode(Atwater atwater) {
  return atwater == Atwater::kStandard ? "padrao" : "modificado";
}

double FoodKcalPer100g(const NutrientValues& per100g, Atwater atwater) {
  // A value that is not finite is no data, as in the menu's totals: the recipe
  // line must add up to the menu's energy.
  auto amount = [&](std::string_view code) {
    const std::optional<double> value = per100g.Get(code);
    return value && std::isfinite(*value) ? *value : 0.0;
  };
  const AtwaterFactors f = FactorsOf(atwater);
  return amount("proteina") * f.protein + amount("gordura_total") * f.fat +
         amount("carboidrato") * f.carbohydrate;
}

// ---- composition ----

MenuComposition ComposeMenu(std::string_view patient_id, const Menu& menu,
                            const CompositionStore& compositions, Atwater atwater) {
  RequireMenuOfPatient(menu.patient_id, patient_id);
  MenuComposition result;
  result.patient_id = std::string(patient_id);
  result.menu_id = menu.id;
  result.atwater = atwater;

  std::vector<const FoodComposition*> foods;  // per item, nullptr when missing
  foods.reserve(menu.items.size());
  for (const MenuItem& item : menu.items) {
    if (!std::isfinite(item.grams) || item.grams < 0) {
      throw CalculationInputError("Quantidade inválida para o alimento " + item.food_id + ": " +
                                  js::NumberToString(item.grams) + " g.");
    }
    const FoodComposition* food = compositions.Find(item.food_id);
    foods.push_back(food);
    if (food == nullptr) {
      AddOnce(result.missing_foods, item.food_id);
      continue;
    }
    result.total_grams += item.grams;
    for (const NutrientAmount& amount : food->per100g.items()) {
      if (!std::isfinite(amount.value)) {
        continue;
      }
      result.totals.Add(amount.code, amount.value * item.grams / 100);
    }
  }

  const AtwaterFactors f = FactorsOf(atwater);
  result.energy_kcal = result.totals.Get("proteina").value_or(0) * f.protein +
                       result.totals.Get("gordura_total").value_or(0) * f.fat +
                       result.totals.Get("carboidrato").value_or(0) * f.carbohydrate;
  const std::optional<double> moisture = result.totals.Get("umidade");
  result.has_moisture = moisture.has_value();
  result.dry_matter_grams = std::max(0.0, result.total_grams - moisture.value_or(0));

  const bool dry_values = result.has_moisture && result.dry_matter_grams > 0;
  for (const NutrientAmount& total : result.totals.items()) {
    if (result.total_grams > 0) {
      result.per100g_as_fed.Set(total.code, total.value / result.total_grams * 100);
    }
    if (result.energy_kcal > 0) {
      result.per1000kcal.Set(total.code, total.value * 1000 / result.energy_kcal);
    }
    if (dry_values && total.code != "umidade") {
      const double per100g_dm = total.value / result.dry_matter_grams * 100;
      result.per100g_dry_matter.Set(total.code, per100g_dm);
      const nutrients::Nutrient* nutrient = nutrients::FindNutrient(total.code);
      if (nutrient != nullptr && nutrient->unit == "g") {
        result.dry_matter_percent.Set(total.code, per100g_dm);
      }
    }
  }
  if (const auto fiber = result.totals.Get("fibra_total")) {
    const double gap = *fiber - result.totals.Get("fibra_soluvel").value_or(0) -
                       result.totals.Get("fibra_insoluvel").value_or(0);
    if (gap >= 0.05) {
      result.fiber_without_split_grams = gap;
    }
  }
  if (result.total_grams > 0) {
    result.kcal_per_100g = result.energy_kcal / result.total_grams * 100;
    result.dry_matter_share = result.dry_matter_grams / result.total_grams * 100;
  }

  // Ash: the food's registered value, else the difference of the proximate
  // parts. Carbohydrate by difference excludes fibre, so fibre is taken out
  // of the ash as well.
  double ash_sum = 0;
  bool contributed = false;
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const FoodComposition* food = foods[i];
    const MenuItem& item = menu.items[i];
    if (food == nullptr) {
      continue;
    }
    if (item.grams > 0 && result.has_moisture) {
      const auto food_moisture = food->per100g.Get("umidade");
      if (!food_moisture || !std::isfinite(*food_moisture)) {
        AddOnce(result.foods_without_moisture, item.food_id);
      }
    }
    if (!(item.grams > 0)) {
      continue;
    }
    auto finite = [&](std::string_view code) -> std::optional<double> {
      const auto value = food->per100g.Get(code);
      if (value && std::isfinite(*value)) {
        return value;
      }
      return std::nullopt;
    };
    double ash = 0;
    if (const auto registered = finite("materia_mineral")) {
      ash = *registered;
    } else {
      const auto water = finite("umidade");
      const auto protein = finite("proteina");
      const auto fat = finite("gordura_total");
      if (!water || !protein || !fat) {
        AddOnce(result.mineral_matter.no_data, item.food_id);
        continue;
      }
      const auto carbohydrate = finite("carboidrato");
      if (!carbohydrate) {
        AddOnce(result.mineral_matter.approximate, item.food_id);
      }
      ash = 100 - *water - *protein - *fat - carbohydrate.value_or(0) -
            finite("fibra_total").value_or(0);
      if (ash < -0.000000001) {
        AddOnce(result.mineral_matter.negative, item.food_id);
        ash = 0;
      }
    }
    contributed = true;
    ash_sum += item.grams * ash / 100;
  }
  result.mineral_matter.ok = contributed;
  if (contributed) {
    result.mineral_matter.grams = RoundTo9Decimals(ash_sum);
  }
  return result;
}

// ---- portion ----

Portion FixedPortion(double total_grams, double energy_kcal, double portion_grams, double meals) {
  if (!(total_grams > 0)) {
    throw CalculationInputError("O cardápio não tem alimentos.");
  }
  if (!std::isfinite(portion_grams) || !(portion_grams > 0)) {
    throw CalculationInputError("A porção diária deve ser maior que zero.");
  }
  if (!IsMeals(meals)) {
    throw CalculationInputError("Número de refeições inválido.");
  }
  Portion portion;
  portion.fixed = true;
  portion.scale = portion_grams / total_grams;
  portion.grams_per_day = portion_grams;
  portion.grams_per_meal = portion_grams / meals;
  portion.kcal_per_day = energy_kcal * portion.scale;
  return portion;
}

Portion TargetPortion(double total_grams, double energy_kcal, double target_kcal, double meals) {
  if (!(energy_kcal > 0)) {
    throw CalculationInputError("O cardápio não tem energia.");
  }
  if (!std::isfinite(target_kcal) || !(target_kcal > 0)) {
    throw CalculationInputError("A energia desejada deve ser maior que zero.");
  }
  if (!IsMeals(meals)) {
    throw CalculationInputError("Número de refeições inválido.");
  }
  Portion portion;
  portion.scale = target_kcal / energy_kcal;
  portion.grams_per_day = total_grams * portion.scale;
  portion.grams_per_meal = portion.grams_per_day / meals;
  portion.kcal_per_day = energy_kcal * portion.scale;
  return portion;
}

std::optional<Portion> DailyPortion(double total_grams, double energy_kcal,
                                    std::optional<double> portion_grams,
                                    std::optional<double> target_kcal, double meals) {
  if (portion_grams && total_grams > 0) {
    return FixedPortion(total_grams, energy_kcal, *portion_grams, meals);
  }
  if (energy_kcal > 0 && target_kcal && *target_kcal > 0) {
    return TargetPortion(total_grams, energy_kcal, *target_kcal, meals);
  }
  return std::nullopt;
}

// ---- energy distribution ----

std::string_view DistributionStatusLabel(std::string_view status) {
  if (status == "adequado") {
    return "Adequado";
  }
  if (status == "abaixo") {
    return "Abaixo";
  }
  if (status == "acima") {
    return "Acima";
  }
  if (status == "sem_referencia") {
    return "Sem referência";
  }
  if (status == "sem_dado") {
    return "Sem dado";
  }
  return status;
}

EnergyDistribution ComputeEnergyDistribution(const NutrientValues& totals, double energy_kcal,
                                             Atwater atwater,
                                             const std::optional<DistributionTargets>& custom,
                                             const std::optional<DistributionTargets>& pathology) {
  if (!(energy_kcal > 0)) {
    throw CalculationInputError("O cardápio não tem energia.");
  }
  EnergyDistribution result;
  const DistributionTargets* targets = nullptr;
  if (custom) {
    targets = &*custom;
    result.target_source = "personalizado";
  } else if (pathology) {
    targets = &*pathology;
    result.target_source = "patologia";
  } else {
    result.target_source = "nenhum";
  }
  const AtwaterFactors f = FactorsOf(atwater);
  const struct {
    std::string_view code;
    double factor;
    const std::optional<PercentRange> DistributionTargets::*range;
  } macros[] = {{"proteina", f.protein, &DistributionTargets::protein},
                {"gordura_total", f.fat, &DistributionTargets::fat},
                {"carboidrato", f.carbohydrate, &DistributionTargets::carbohydrate}};
  for (const auto& macro : macros) {
    MacroShare share;
    share.code = macro.code;
    if (targets != nullptr) {
      share.range = targets->*macro.range;
    }
    const std::optional<double> total = totals.Get(macro.code);
    if (!total) {
      share.status = "sem_dado";
    } else {
      const double percent = *total * macro.factor / energy_kcal * 100;
      share.percent = percent;
      if (!share.range || (!share.range->min && !share.range->max)) {
        share.status = "sem_referencia";
      } else if (share.range->min && percent < *share.range->min) {
        share.status = "abaixo";
      } else if (share.range->max && percent > *share.range->max) {
        share.status = "acima";
      } else {
        share.status = "adequado";
      }
    }
    result.shares.push_back(share);
  }
  return result;
}

// ---- water ----

WaterBalance ComputeWater(std::optional<double> need_ml, std::optional<double> moisture_total_g,
                          std::optional<double> scale) {
  WaterBalance water;
  water.need_ml = need_ml;
  const std::optional<double> moisture = moisture_total_g;
  if (moisture) {
    water.recipe_water_ml = *moisture;
  }
  if (moisture && scale) {
    water.food_water_ml = *moisture * *scale;
    water.show_recipe_water = std::fabs(*scale - 1) > 0.005;
  }
  water.offer_ml = WaterToOffer(need_ml, water.food_water_ml);
  return water;
}

// ---- ration-only comparison ----

RationOnly CompareRationOnly(const MenuComposition& menu, const MenuComposition& rations,
                             double day_energy_kcal) {
  if (menu.patient_id != rations.patient_id) {
    throw CalculationInputError("Ração e cardápio de pacientes diferentes.");
  }
  if (menu.atwater != rations.atwater) {
    throw CalculationInputError("Ração e cardápio com fatores de energia diferentes.");
  }
  if (!(menu.energy_kcal > 0)) {
    throw CalculationInputError("O cardápio precisa ter energia.");
  }
  if (!(rations.energy_kcal > 0)) {
    throw CalculationInputError(
        "A ração do cardápio não tem energia (proteína, gordura e carboidrato sem cadastro).");
  }
  RationOnly result;
  result.day_energy_kcal = day_energy_kcal;
  result.ration_energy_kcal = rations.energy_kcal;
  result.scale = day_energy_kcal / rations.energy_kcal;
  for (const NutrientAmount& total : rations.totals.items()) {
    result.totals.Set(total.code, total.value * result.scale);
  }
  result.grams_per_day = rations.total_grams * result.scale;
  result.share_pct = std::min(100.0, rations.energy_kcal / menu.energy_kcal * 100);
  return result;
}

// ---- product and cost ----

NutrientValues ProductComposition(const MenuComposition& composition) {
  NutrientValues product = composition.per100g_as_fed;
  if (composition.energy_kcal > 0) {
    product.Set("energia", composition.energy_kcal / composition.total_grams * 100);
  }
  return product;
}

MenuCost ComputeCost(const std::vector<PricedItem>& items, std::optional<double> scale,
                     double days) {
  MenuCost cost;
  cost.per_recipe = !scale.has_value();
  const double s = scale.value_or(1);
  for (const PricedItem& item : items) {
    if (!item.price_per_100g || !std::isfinite(*item.price_per_100g) ||
        !(*item.price_per_100g > 0)) {
      continue;
    }
    cost.per_day += item.grams * s * *item.price_per_100g / 100;
  }
  cost.for_days = cost.per_day * days;
  return cost;
}

}  // namespace zelvana::menu
