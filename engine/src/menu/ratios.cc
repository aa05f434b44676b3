// Nutrient ratios of a menu, their reference ranges and the Ca:P check.
#include <algorithm>
#include <cmath>
#include <string>

#include "zelvana/errors.h"
#include "zelvana/menu.h"
#include "zelvana/numerics.h"
#include "zelvana/nutrients.h"

namespace zelvana::menu {
namespace {

// One ratio, given as catalogue codes of numerator and denominator looked up in the totals.
struct RatioDefinition {
  std::string_view key;
  std::string_view label;
  std::string_view numerator;
  std::string_view denominator;
};

// ComputeRatios returns one Ratio per entry in this order, and ProjectRatios pairs its before and
// after results by this index. epa_dha gets no reference range, so it can get a value but never a
// status.
constexpr RatioDefinition kRatios[] = {
    {"calcio_fosforo", "Ca:P", "calcio", "fosforo"},
    {"potassio_sodio", "K:Na", "potassio", "sodio"},
    {"zinco_cobre", "Zn:Cu", "zinco", "cobre"},
    {"omega6_omega3", "Ômega 6:3", "omega6_total", "omega3_total"},
    {"epa_dha", "EPA:DHA", "omega3_epa", "omega3_dha"},
};

// Keeps a value that is outside a bound only by floating-point noise counted as ok.
constexpr double kTolerance = 0.000000001;

// Neonates get the growth reference ranges.
bool Growing(Stage stage) { return stage == Stage::kGrowing || stage == Stage::kNeonate; }

std::string Comma(double x) { return js::CommaNumber(x); }

}  // namespace

// Any other code gives no stage.
std::optional<Stage> ParseStage(std::string_view code) {
  if (code == "neonato") {
    return Stage::kNeonate;
  }
  if (code == "filhote") {
    return Stage::kGrowing;
  }
  if (code == "adulto") {
    return Stage::kAdult;
  }
  return std::nullopt;
}

// Ca:P depends on species and on growing versus adult, K:Na on species only, and Zn:Cu on neither;
// any other key has no range. calcio_fosforo gets a range on every path, which
// CheckCalciumPhosphorus relies on when it dereferences the result.
std::optional<RatioRange> RatioReference(std::string_view key, Species species, Stage stage) {
  const bool cat = species == Species::kCat;
  if (key == "calcio_fosforo") {
    if (Growing(stage) && cat) {
      return RatioRange{1, 1.5, 1.2, "FEDIAF 2024 (N): gato em crescimento até 1,5:1"};
    }
    if (Growing(stage)) {
      return RatioRange{1, 1.6, 1.3, "FEDIAF 2024 (N): cão em crescimento inicial até 1,6:1"};
    }
    return RatioRange{1, 2, 1.3, "FEDIAF 2024 (N): adulto 1:1 a 2:1"};
  }
  if (key == "potassio_sodio") {
    if (cat) {
      return RatioRange{3, 7, 5,
                        "Prof. Tavro Quelim (20/11/2026): gatos 3:1 a 7:1 (faixa orientativa)"};
    }
    return RatioRange{1.5, 6, 3.5, "Prof. Tavro Quelim (26/11/2026): cães 1,5:1 a 6:1"};
  }
  if (key == "zinco_cobre") {
    return RatioRange{8, 16, 12, "Prof. Tavro Quelim (17/11/2026): 8:1 a 16:1"};
  }
  if (key == "omega6_omega3") {
    RatioRange range{0, 10, 5,
                     "Prof. Tavro Quelim (17/11/2026): acima de 10:1 em vermelho, como sugestão"};
    // With suggestion set, RatioRangeText shows only the upper bound.
    range.suggestion = true;
    return range;
  }
  return std::nullopt;
}

std::string_view RatioStatus(double value, const RatioRange& range) {
  if (value < range.min - kTolerance) {
    return "baixa";
  }
  if (value > range.max + kTolerance) {
    return "alta";
  }
  return "ok";
}

std::vector<Ratio> ComputeRatios(const NutrientValues& totals, Species species, Stage stage) {
  std::vector<Ratio> ratios;
  for (const RatioDefinition& definition : kRatios) {
    Ratio ratio;
    ratio.key = definition.key;
    ratio.label = definition.label;
    ratio.numerator = definition.numerator;
    ratio.denominator = definition.denominator;
    ratio.range = RatioReference(definition.key, species, stage);
    const auto numerator = totals.Get(definition.numerator);
    const auto denominator = totals.Get(definition.denominator);
    // When both nutrients are missing, only the numerator is named.
    if (!numerator || !denominator) {
      ratio.reason = "sem_dado";
      ratio.missing = !numerator ? definition.numerator : definition.denominator;
    } else if (!(*denominator > 0)) {
      ratio.reason = "zero";
      ratio.missing = definition.denominator;
    } else {
      ratio.value = *numerator / *denominator;
      // Without a range, the value is kept but status stays empty.
      if (ratio.range) {
        ratio.status = RatioStatus(*ratio.value, *ratio.range);
      }
    }
    ratios.push_back(ratio);
  }
  return ratios;
}

std::string RatioValueText(double value) {
  // Two decimals with a decimal comma: 1.5 becomes "1,50 : 1".
  std::string text = js::ToFixed(value, 2);
  std::replace(text.begin(), text.end(), '.', ',');
  return text + " : 1";
}

std::string RatioOutOfRangeText(const RatioRange& range) {
  return "Fora da faixa de " + Comma(range.min) + ":1 a " + Comma(range.max) + ":1.";
}

std::string RatioRangeText(const RatioRange& range) {
  if (range.suggestion) {
    return "Sugestão: até " + Comma(range.max) + ":1 (a validar).";
  }
  return "Faixa usada: " + Comma(range.min) + ":1 a " + Comma(range.max) + ":1 (a validar).";
}

// Empty when the ratio has a value. "sem dado" means a nutrient is missing; otherwise the zero
// denominator is named, as in "Fósforo = 0".
std::string RatioMissingText(const Ratio& ratio) {
  if (!ratio.reason) {
    return "";
  }
  if (*ratio.reason == "sem_dado") {
    return "sem dado";
  }
  return std::string(nutrients::GetNutrient(*ratio.missing).name) + " = 0";
}

// ComputeRatios sets missing whenever it sets reason, so this hint appears for both "sem_dado" and
// "zero".
std::string RatioMissingHint(const Ratio& ratio) {
  if (!ratio.missing) {
    return "";
  }
  const std::string name(nutrients::GetNutrient(*ratio.missing).name);
  return "Nenhum alimento do cardápio tem " + name + ". Inclua uma fonte de " + name +
         " para calcular a relação.";
}

std::optional<CalciumPhosphorusCheck> CheckCalciumPhosphorus(std::optional<double> calcium_mg,
                                                             std::optional<double> phosphorus_mg,
                                                             Species species, Stage stage) {
  // Calcium may be 0, but phosphorus must be positive and both must be finite; otherwise no check
  // is returned.
  if (!calcium_mg || !phosphorus_mg || !std::isfinite(*calcium_mg) ||
      !std::isfinite(*phosphorus_mg) || *calcium_mg < 0 || !(*phosphorus_mg > 0)) {
    return std::nullopt;
  }
  CalciumPhosphorusCheck check;
  check.range = *RatioReference("calcio_fosforo", species, stage);
  check.ratio = *calcium_mg / *phosphorus_mg;
  check.status = RatioStatus(check.ratio, check.range);
  // The calcium that would hit the target ratio. With 1000 mg phosphorus and a target of 1.3, it
  // is 1300 mg.
  check.calcium_for_target = *phosphorus_mg * check.range.target;
  if (check.status != "ok") {
    // The label rounds away from the range: down when low, up when high.
    const double shown = check.status == "baixa" ? std::floor(check.ratio * 100) / 100
                                                 : std::ceil(check.ratio * 100) / 100;
    check.flag = "Ca:P " + std::string(check.status) + " (" + Comma(shown) + ":1)";
    check.hint = "Relação cálcio:fósforo fora de " + Comma(check.range.min) + ":1 a " +
                 Comma(check.range.max) + ":1.";
  }
  return check;
}

std::vector<RatioProjection> ProjectRatios(const NutrientValues& totals,
                                           const NutrientValues& food_per100g, double grams,
                                           Species species, Stage stage) {
  // Only finiteness is checked: negative grams project removing that amount of the food.
  if (!std::isfinite(grams)) {
    throw CalculationInputError("Quantidade inválida para projetar as relações.");
  }
  NutrientValues moved = totals;
  // Each finite per-100 g value is scaled by grams/100 and added. With calcium at 500 mg, 120
  // mg/100 g and 50 g, the result is 560 mg. Results are clamped at 0, so removing more than is
  // present gives 0. Non-finite food values are skipped.
  food_per100g.ForEach([&](std::string_view code, double value) {
    if (!std::isfinite(value)) {
      return;
    }
    const double next = moved.Get(code).value_or(0) + value * grams / 100;
    moved.Set(code, std::max(0.0, next));
  });
  const std::vector<Ratio> before = ComputeRatios(totals, species, stage);
  const std::vector<Ratio> after = ComputeRatios(moved, species, stage);
  std::vector<RatioProjection> projection;
  for (std::size_t i = 0; i < before.size(); ++i) {
    // A ratio is dropped only when it has no value both before and after. A one-sided projection
    // is kept with the other side empty.
    if (!before[i].value && !after[i].value) {
      continue;
    }
    projection.push_back({before[i].key, before[i].label, before[i].value, after[i].value});
  }
  return projection;
}

}  // namespace zelvana::menu
