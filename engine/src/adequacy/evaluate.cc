// The evaluation of a menu against a requirement table.
#include <algorithm>

#include "zelvana/adequacy.h"
#include "zelvana/nutrients.h"

namespace zelvana::adequacy {

using requirements::kCatalogueSize;

// Maps a status code to its display label; any code not listed here, such as an empty one, gets an
// empty label.
std::string_view StatusLabel(std::string_view status) {
  if (status == "adequado") return "Adequado";
  if (status == "abaixo") return "Abaixo";
  if (status == "acima") return "Acima";
  if (status == "sem_referencia") return "Sem referência";
  if (status == "sem_dado") return "Sem dado";
  if (status == "sem_exigencia") return "Sem exigência";
  return "";
}

// Checks come out in catalogue order, one for each listed row. Status precedence is sem_dado, then
// sem_referencia, then abaixo, then acima. Because the minimum is tested before the maximum, a row
// whose minimum passes its maximum (vit_d 600 over 567.5) reads "abaixo" for a value under both.
Evaluation Evaluate(const menu::MenuComposition& composition,
                    const requirements::RequirementTable& table,
                    const std::vector<guidelines::Change>& changes) {
  // These positions are looked up once per process, on the first call.
  static const int kLinoleic = nutrients::NutrientPosition("ag_linoleico");
  static const int kOmega6La = nutrients::NutrientPosition("omega6_la");
  static const int kArachidic = nutrients::NutrientPosition("ag_araquidico");
  static const int kOmega6Aa = nutrients::NutrientPosition("omega6_aa");

  // The applied disease change of each nutrient, if any.
  std::array<const guidelines::Change*, kCatalogueSize> change_at{};
  // Only applied changes count. When two applied changes share a position, the later one in
  // `changes` wins.
  for (const guidelines::Change& c : changes) {
    if (c.applied) {
      change_at[c.position] = &c;
    }
  }

  Evaluation e;
  e.patient_id = composition.patient_id;
  e.profile_id = table.id;
  e.unknown_nutrients = table.unknown_codes;
  for (int p = 0; p < kCatalogueSize; ++p) {
    if (!table.Lists(p)) continue;
    // When the table also lists the omega-6 code, the plain fatty-acid row is skipped, so only the
    // omega-6 row is evaluated.
    if ((p == kLinoleic && table.Lists(kOmega6La)) || (p == kArachidic && table.Lists(kOmega6Aa))) {
      continue;
    }
    Check c;
    c.position = p;
    c.bounds = table.bounds[p];
    // An absent value reads as 0, so a sem_dado row still carries a number, and its percent_of_min
    // comes out as 0.
    c.value_per_1000kcal = composition.per1000kcal.GetAt(p).value_or(0);
    const double v = c.value_per_1000kcal;
    if (!composition.totals.HasAt(p)) {
      c.status = "sem_dado";
      e.missing_data.push_back(p);
    } else if (c.bounds.empty()) {
      c.status = "sem_referencia";
    } else if (c.bounds.min && v < *c.bounds.min) {
      c.status = "abaixo";
      e.below_min.push_back(p);
    } else if (c.bounds.max && v > *c.bounds.max) {
      c.status = "acima";
      e.above_max.push_back(p);
    } else {
      c.status = "adequado";
    }
    // The minimum must be above zero to avoid a division by zero. Example: 278.6 against a minimum
    // of 290 gives 96.07%.
    if (c.bounds.min && *c.bounds.min > 0) {
      c.percent_of_min = v / *c.bounds.min * 100;
    }
    // Only a row that is already "abaixo" and has an applied guideline change can be marked as
    // optimised. SuggestsRaise decides, from the value, whether the raise applies.
    if (const guidelines::Change* change = change_at[p];
        change != nullptr && c.status == "abaixo" && guidelines::SuggestsRaise(v, *change)) {
      c.optimised_from = change->from;
      e.below_optimised.push_back(p);
    }
    e.checks.push_back(c);
  }
  for (const menu::Ratio& r :
       menu::ComputeRatios(composition.totals, Species::kDog, menu::Stage::kAdult)) {
    // Ratios with no value, for example when a nutrient is missing, are left out.
    if (r.value) {
      e.ratios.emplace_back(r.key, *r.value);
    }
  }
  const auto calcium = composition.totals.Get("calcio");
  const auto phosphorus = composition.totals.Get("fosforo");
  // The ratio uses the menu totals and is skipped when phosphorus is absent or zero.
  if (calcium && phosphorus && *phosphorus > 0) {
    e.calcium_phosphorus_ratio = *calcium / *phosphorus;
  }
  return e;
}

// Turns the per-1000-kcal distance from the crossed bound into a daily amount. Example: sodium
// 278.6 against a minimum of 290 at 696.65 kcal gives "falta" (290 − 278.6) × 0.69665 ≈ 7.94 mg. A
// day_kcal that is zero, negative or NaN gives no gap.
std::optional<Gap> DayGap(const Check& check, double day_kcal) {
  if (!(day_kcal > 0)) {
    return std::nullopt;
  }
  const double v = check.value_per_1000kcal;
  if (check.status == "abaixo" && check.bounds.min) {
    return Gap{"falta", (*check.bounds.min - v) * day_kcal / 1000};
  }
  if (check.status == "acima" && check.bounds.max) {
    return Gap{"passa", (v - *check.bounds.max) * day_kcal / 1000};
  }
  return std::nullopt;
}

}  // namespace zelvana::adequacy
