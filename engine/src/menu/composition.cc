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

// The linear search keeps the first-seen order.
void AddOnce(std::vector<std::string>& ids, const std::string& id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
    ids.push_back(id);
  }
}

// MathRound sends ties upward. For example, 1.0000000004 becomes 1.
double RoundTo9Decimals(double x) { return js::MathRound(x * 1e9) / 1e9; }

// NaN, infinity, 0 and 2.5 all fail, and only whole numbers from 1 upward pass.
bool IsMeals(double meals) { return js::IsInteger(meals) && meals >= 1; }

// Catalogue positions the composition reads by name, found once.
struct Positions {
  int moisture = nutrients::NutrientPosition("umidade");
  int protein = nutrients::NutrientPosition("proteina");
  int fat = nutrients::NutrientPosition("gordura_total");
  int carbohydrate = nutrients::NutrientPosition("carboidrato");
  int ash = nutrients::NutrientPosition("materia_mineral");
  int fiber = nutrients::NutrientPosition("fibra_total");
  int soluble_fiber = nutrients::NutrientPosition("fibra_soluvel");
  int insoluble_fiber = nutrients::NutrientPosition("fibra_insoluvel");
  // Nutrients whose unit is the gram (the dry-matter percentages).
  std::array<std::uint8_t, kCatalogueSize> in_grams{};
  // A nutrient is flagged 1 when its unit is "g". Only those nutrients get a dry-matter percentage
  // in ComposeLines.
  Positions() {
    const auto catalogue = nutrients::Catalogue();
    for (int p = 0; p < kCatalogueSize; ++p) {
      in_grams[p] = catalogue[p].unit == "g" ? 1 : 0;
    }
  }
};

// Built on the first call and never deleted, so the returned reference stays valid for the rest of
// the program.
const Positions& At() {
  static const Positions* const kPositions = new Positions();
  return *kPositions;
}

// The catalogue position of a code, or -1 outside the catalogue.
int PositionOf(std::string_view code) {
  // A position at or beyond kCatalogueSize is folded into -1, so callers check a single sentinel.
  const int position = nutrients::NutrientPosition(code);
  return position < kCatalogueSize ? position : -1;
}

}  // namespace

// There is no range check, so position must lie inside the catalogue.
std::string_view CodeAt(int position) { return nutrients::Catalogue()[position].code; }

// ---- NutrientValues ----

std::optional<double> NutrientValues::Get(std::string_view code) const {
  // Catalogue codes read the dense storage, and any other code is searched linearly in extras_.
  const int position = PositionOf(code);
  if (position >= 0) {
    return GetAt(position);
  }
  for (const NutrientAmount& extra : extras_) {
    if (extra.code == code) {
      return extra.value;
    }
  }
  return std::nullopt;
}

// An existing extra is updated in place, so each code outside the catalogue is stored at most
// once.
void NutrientValues::Set(std::string_view code, double value) {
  const int position = PositionOf(code);
  if (position >= 0) {
    SetAt(position, value);
    return;
  }
  for (NutrientAmount& extra : extras_) {
    if (extra.code == code) {
      extra.value = value;
      return;
    }
  }
  extras_.push_back({std::string(code), value});
}

// An absent value counts as 0, so the first Add simply sets it.
void NutrientValues::Add(std::string_view code, double value) {
  Set(code, Get(code).value_or(0) + value);
}

std::vector<NutrientAmount> NutrientValues::items() const {
  std::vector<NutrientAmount> out;
  ForEach([&](std::string_view code, double value) { out.push_back({std::string(code), value}); });
  return out;
}

bool NutrientValues::empty() const { return size() == 0; }

// Each present_ flag holds 0 or 1, so the sum counts the stored catalogue values.
std::size_t NutrientValues::size() const {
  std::size_t count = extras_.size();
  for (std::uint8_t p : present_) {
    count += p;
  }
  return count;
}

// ---- CompositionStore ----

void CompositionStore::Put(FoodComposition composition) {
  // Slots are never reused for other ids. A dropped id keeps its slot, and a later Put refills it.
  // size_ grows only when an empty slot is filled, so replacing a composition leaves it unchanged.
  const auto it = slot_by_id_.find(composition.id);
  int slot = 0;
  if (it == slot_by_id_.end()) {
    slot = static_cast<int>(slots_.size());
    slot_by_id_.emplace(composition.id, slot);
    slots_.emplace_back();
  } else {
    slot = it->second;
  }
  if (slots_[slot] == nullptr) {
    ++size_;
  }
  slots_[slot] = std::make_unique<FoodComposition>(std::move(composition));
}

// An unknown id, or one already dropped, changes nothing.
void CompositionStore::Drop(std::string_view food_id) {
  const int slot = SlotOf(food_id);
  if (slot >= 0 && slots_[slot] != nullptr) {
    slots_[slot].reset();
    --size_;
  }
}

// Both the slots and the id map are cleared, so ids get fresh slots afterwards.
void CompositionStore::Clear() {
  slots_.clear();
  slot_by_id_.clear();
  size_ = 0;
}

int CompositionStore::SlotOf(std::string_view food_id) const {
  const auto it = slot_by_id_.find(std::string(food_id));
  return it == slot_by_id_.end() ? -1 : it->second;
}

const FoodComposition* CompositionStore::Find(std::string_view food_id) const {
  return AtSlot(SlotOf(food_id));
}

// ---- Atwater ----

AtwaterFactors FactorsOf(Atwater atwater) {
  // The factors are kcal per gram of protein, fat and carbohydrate.
  return atwater == Atwater::kStandard ? AtwaterFactors{4, 9, 4} : AtwaterFactors{3.5, 8.5, 3.5};
}

// Any other code, including an empty one, gives nullopt.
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

// For example, 20 g protein, 10 g fat and 30 g carbohydrate give 80 + 90 + 120 = 290 kcal with the
// standard factors, or 70 + 85 + 105 = 260 with the modified ones.
double FoodKcalPer100g(const NutrientValues& per100g, Atwater atwater) {
  // A value that is not finite is no data, as in the menu's totals: the recipe
  // line must add up to the menu's energy.
  auto amount = [&](int position) {
    return per100g.HasAt(position) && std::isfinite(per100g.At(position)) ? per100g.At(position)
                                                                          : 0.0;
  };
  const AtwaterFactors f = FactorsOf(atwater);
  const Positions& at = At();
  return amount(at.protein) * f.protein + amount(at.fat) * f.fat +
         amount(at.carbohydrate) * f.carbohydrate;
}

// ---- composition ----

void ComposeLines(std::span<const RecipeLine> lines, Atwater atwater, MenuComposition& out,
                  std::span<std::uint8_t> marks) {
  // marks needs one entry per line, and each entry is reset here. out must start fresh, because
  // total_grams is added to and never cleared.
  const Positions& at = At();
  out.atwater = atwater;
  // Totals: one pass over each food's dense values. A value that is absent or
  // not finite adds nothing and marks nothing; adding +0 instead leaves a sum
  // unchanged (a sum that starts at +0 is never -0), so the loop has no branch
  // and computes the same bits as adding value by value.
  std::array<double, kCatalogueSize>& totals = out.totals.mutable_values();
  std::array<std::uint8_t, kCatalogueSize>& present = out.totals.mutable_present();
  totals.fill(0);
  present.fill(0);
  bool extras = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const FoodComposition* food = lines[i].food;
    marks[i] = 0;
    if (food == nullptr) {
      marks[i] = kLineMissing;
      continue;
    }
    const double grams = lines[i].grams;
    // A line counts toward total_grams even when none of its values are present.
    out.total_grams += grams;
    const double* values = food->per100g.values().data();
    const std::uint8_t* has = food->per100g.present().data();
    for (int p = 0; p < kCatalogueSize; ++p) {
      const double v = values[p];
      const bool counts = has[p] != 0 && std::isfinite(v);
      // For example, 25 g per 100 g in 200 g of food adds 50 g.
      totals[p] += counts ? v * grams / 100 : 0.0;
      present[p] |= static_cast<std::uint8_t>(counts);
    }
    extras = extras || !food->per100g.extras().empty();
  }
  // Extras are added by code through Set after the dense pass, so repeated codes from different
  // foods sum into one entry.
  if (extras) {
    // Codes outside the catalogue: rare, added by name in recipe order.
    for (const RecipeLine& line : lines) {
      if (line.food == nullptr) {
        continue;
      }
      for (const NutrientAmount& amount : line.food->per100g.extras()) {
        if (std::isfinite(amount.value)) {
          out.totals.Add(amount.code, amount.value * line.grams / 100);
        }
      }
    }
  }

  const AtwaterFactors f = FactorsOf(atwater);
  // The energy uses the recipe totals, with an absent macronutrient counted as 0.
  out.energy_kcal = out.totals.GetAt(at.protein).value_or(0) * f.protein +
                    out.totals.GetAt(at.fat).value_or(0) * f.fat +
                    out.totals.GetAt(at.carbohydrate).value_or(0) * f.carbohydrate;
  const std::optional<double> moisture = out.totals.GetAt(at.moisture);
  out.has_moisture = moisture.has_value();
  // For example, 200 g holding 150 g of water leaves 50 g of dry matter. The clamp stops recorded
  // water above the total weight from giving a negative mass.
  out.dry_matter_grams = std::max(0.0, out.total_grams - moisture.value_or(0));

  // These three flags guard every division below against a zero denominator.
  const bool as_fed = out.total_grams > 0;
  const bool per_energy = out.energy_kcal > 0;
  const bool dry_values = out.has_moisture && out.dry_matter_grams > 0;
  for (int p = 0; p < kCatalogueSize; ++p) {
    if (present[p] == 0) {
      continue;
    }
    const double total = totals[p];
    if (as_fed) {
      out.per100g_as_fed.SetAt(p, total / out.total_grams * 100);
    }
    if (per_energy) {
      out.per1000kcal.SetAt(p, total * 1000 / out.energy_kcal);
    }
    // Moisture has no dry-basis value. For nutrients measured in grams, grams per 100 g of dry
    // matter is the percentage itself.
    if (dry_values && p != at.moisture) {
      const double per100g_dm = total / out.dry_matter_grams * 100;
      out.per100g_dry_matter.SetAt(p, per100g_dm);
      if (at.in_grams[p] != 0) {
        out.dry_matter_percent.SetAt(p, per100g_dm);
      }
    }
  }
  // Extras get the same per-weight and per-energy values, but never a dry-matter percentage.
  for (const NutrientAmount& total : out.totals.extras()) {
    if (as_fed) {
      out.per100g_as_fed.Set(total.code, total.value / out.total_grams * 100);
    }
    if (per_energy) {
      out.per1000kcal.Set(total.code, total.value * 1000 / out.energy_kcal);
    }
    if (dry_values) {
      out.per100g_dry_matter.Set(total.code, total.value / out.dry_matter_grams * 100);
    }
  }
  // For example, a total fibre of 3 g with 1 g soluble and 1.5 g insoluble leaves 0.5 g unsplit. A
  // gap below 0.05 is ignored.
  if (const auto fiber = out.totals.GetAt(at.fiber)) {
    const double gap = *fiber - out.totals.GetAt(at.soluble_fiber).value_or(0) -
                       out.totals.GetAt(at.insoluble_fiber).value_or(0);
    if (gap >= 0.05) {
      out.fiber_without_split_grams = gap;
    }
  }
  if (as_fed) {
    out.kcal_per_100g = out.energy_kcal / out.total_grams * 100;
    out.dry_matter_share = out.dry_matter_grams / out.total_grams * 100;
  }

  // Ash: the food's registered value, else the difference of the proximate
  // parts. Carbohydrate by difference excludes fibre, so fibre is taken out
  // of the ash as well.
  double ash_sum = 0;
  bool contributed = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const FoodComposition* food = lines[i].food;
    const double grams = lines[i].grams;
    if (food == nullptr) {
      continue;
    }
    auto finite = [&](int position) -> std::optional<double> {
      const auto value = food->per100g.GetAt(position);
      if (value && std::isfinite(*value)) {
        return value;
      }
      return std::nullopt;
    };
    // A line is flagged only when the menu has moisture overall and the line has weight.
    if (grams > 0 && out.has_moisture && !finite(at.moisture)) {
      marks[i] |= kLineWithoutMoisture;
    }
    // This test also skips lines whose grams are NaN.
    if (!(grams > 0)) {
      continue;
    }
    double ash = 0;
    if (const auto registered = finite(at.ash)) {
      ash = *registered;
    } else {
      const auto water = finite(at.moisture);
      const auto protein = finite(at.protein);
      const auto fat = finite(at.fat);
      if (!water || !protein || !fat) {
        marks[i] |= kLineAshNoData;
        continue;
      }
      const auto carbohydrate = finite(at.carbohydrate);
      if (!carbohydrate) {
        marks[i] |= kLineAshApproximate;
      }
      // For example, water 70, protein 15, fat 8, carbohydrate 5 and fibre 1 leave 1 g of ash per
      // 100 g. Without carbohydrate it counts as 0, and the line is flagged as approximate.
      ash =
          100 - *water - *protein - *fat - carbohydrate.value_or(0) - finite(at.fiber).value_or(0);
      // A residue between -1e-9 and 0 passes unflagged and is added as it stands.
      if (ash < -0.000000001) {
        marks[i] |= kLineAshNegative;
        ash = 0;
      }
    }
    contributed = true;
    ash_sum += grams * ash / 100;
  }
  // ok is false when no line had weight and usable ash, and grams is then left unset.
  out.mineral_matter.ok = contributed;
  if (contributed) {
    out.mineral_matter.grams = RoundTo9Decimals(ash_sum);
  }
}

MenuComposition ComposeMenu(std::string_view patient_id, const Menu& menu,
                            const CompositionStore& compositions, Atwater atwater) {
  // Every quantity is checked before any composing. A NaN quantity is named in the message as
  // "NaN".
  RequireMenuOfPatient(menu.patient_id, patient_id);
  for (const MenuItem& item : menu.items) {
    if (!std::isfinite(item.grams) || item.grams < 0) {
      throw CalculationInputError("Quantidade inválida para o alimento " + item.food_id + ": " +
                                  js::NumberToString(item.grams) + " g.");
    }
  }
  MenuComposition result;
  result.patient_id = std::string(patient_id);
  result.menu_id = menu.id;
  std::vector<RecipeLine> lines;
  lines.reserve(menu.items.size());
  for (const MenuItem& item : menu.items) {
    // A food missing from the store gives a null pointer, which ComposeLines marks as missing.
    lines.push_back({compositions.Find(item.food_id), item.grams});
  }
  std::vector<std::uint8_t> marks(lines.size());
  ComposeLines(lines, atwater, result, marks);
  // The lists name each food once, in recipe order.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& id = menu.items[i].food_id;
    const std::uint8_t mark = marks[i];
    if ((mark & kLineMissing) != 0) {
      AddOnce(result.missing_foods, id);
    }
    if ((mark & kLineWithoutMoisture) != 0) {
      AddOnce(result.foods_without_moisture, id);
    }
    if ((mark & kLineAshNoData) != 0) {
      AddOnce(result.mineral_matter.no_data, id);
    }
    if ((mark & kLineAshApproximate) != 0) {
      AddOnce(result.mineral_matter.approximate, id);
    }
    if ((mark & kLineAshNegative) != 0) {
      AddOnce(result.mineral_matter.negative, id);
    }
  }
  return result;
}

// ---- portion ----

Portion FixedPortion(double total_grams, double energy_kcal, double portion_grams, double meals) {
  // For example, a 400 g recipe with 600 kcal, a 300 g portion and 2 meals gives scale 0.75, 150 g
  // per meal and 450 kcal per day.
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

// For example, a recipe of 400 g with 500 kcal and a target of 750 kcal gives scale 1.5 and 600 g
// per day.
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

// A fixed portion wins whenever the recipe has weight, and it can still throw for a bad portion or
// meal count. A target portion comes next, and otherwise there is nothing.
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
  // An unknown status is returned unchanged.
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
  // A custom target wins over one from a pathology. With neither, every share reports
  // sem_referencia or sem_dado.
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
    // This is a pointer to the member of DistributionTargets that holds this macronutrient's
    // range.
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
      // For example, 50 g of protein at 4 kcal/g in a 1000 kcal menu is 20%.
      const double percent = *total * macro.factor / energy_kcal * 100;
      share.percent = percent;
      // A range with neither bound counts as no reference. The bounds are inclusive, so a share
      // equal to a bound is adequado.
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
    // Grams of water are taken as millilitres.
    water.recipe_water_ml = *moisture;
  }
  if (moisture && scale) {
    water.food_water_ml = *moisture * *scale;
    // The recipe water is shown only when the portion differs from the recipe by more than 0.5%.
    water.show_recipe_water = std::fabs(*scale - 1) > 0.005;
  }
  water.offer_ml = WaterToOffer(need_ml, water.food_water_ml);
  return water;
}

// ---- ration-only comparison ----

RationOnly CompareRationOnly(const MenuComposition& menu, const MenuComposition& rations,
                             double day_energy_kcal) {
  // Both compositions must come from the same patient and use the same factors, or the scaled
  // totals would not be comparable.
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
  // For example, 800 kcal per day from a ration of 400 kcal gives scale 2, which doubles every
  // total and the grams.
  result.scale = day_energy_kcal / rations.energy_kcal;
  rations.totals.ForEach(
      [&](std::string_view code, double value) { result.totals.Set(code, value * result.scale); });
  result.grams_per_day = rations.total_grams * result.scale;
  // The share is capped at 100%.
  result.share_pct = std::min(100.0, rations.energy_kcal / menu.energy_kcal * 100);
  return result;
}

// ---- product and cost ----

NutrientValues ProductComposition(const MenuComposition& composition) {
  NutrientValues product = composition.per100g_as_fed;
  if (composition.energy_kcal > 0) {
    // This matches kcal_per_100g and is added under the code "energia".
    product.Set("energia", composition.energy_kcal / composition.total_grams * 100);
  }
  return product;
}

// Without a scale the cost is per recipe. Items with no price, or a price that is not finite or
// not positive, add nothing. For example, 200 g at 1.5 per 100 g with scale 1.5 costs 4.5 per day,
// and 135 for 30 days.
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
