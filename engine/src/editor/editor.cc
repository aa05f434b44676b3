/*
 * Rounding helpers and the menu editor's tools. Each tool takes the menu lines (grams, energy per
 * 100 g, supplement and round flags) and returns a ToolResult with new grams, totals, a user
 * message and sometimes a confirmation question. Easy, RoundForPrint and PercentToGrams build
 * their result through AsDay, which makes the new recipe the day's portion. TotalWeight then
 * clears that portion, and FixedPortion keeps the grams and sets a portion. Input that cannot be
 * used raises CalculationInputError. Energy-mode inference on open, water need and restriction
 * splitting and matching are independent, stateless functions.
 */
#include "zelvana/editor.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "foods/text.h"
#include "zelvana/energy.h"
#include "zelvana/errors.h"
#include "zelvana/numerics.h"

namespace zelvana::editor {
namespace {

// floor(log10 g) for a finite g > 0, by comparing with the powers of ten as
// written (no libm: the same answer natively and in WebAssembly).
int FloorLog10(double g) {
  // For g ≥ 1 the power p grows by tens until the next step would pass g, so 250 stops at p = 100
  // and returns 2. The cap at e = 308 keeps p inside the double range.
  int e = 0;
  double p = 1;
  if (g >= 1) {
    while (g >= p * 10 && e < 308) {
      p *= 10;
      ++e;
    }
    return e;
  }
  // Below 1 the answer comes from the first listed power not above g: 0.005 first reaches 1e-3 at
  // index 2 and returns -3. Anything under 1e-20 reports -21, and both rounding callers clamp that
  // to six decimals anyway.
  static constexpr double kNegative[] = {1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                         1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14,
                                         1e-15, 1e-16, 1e-17, 1e-18, 1e-19, 1e-20};
  for (int i = 0; i < 20; ++i) {
    if (g >= kNegative[i]) return -(i + 1);
  }
  return -21;
}

// Math.round(x * 10^d) / 10^d.
double RoundTo(double x, int digits) {
  double scale = 1;
  // Scale is built by repeated multiplication, and callers never pass more than six digits. For
  // example, RoundTo(3.456, 2) rounds 345.6 to 346 and returns 3.46.
  for (int i = 0; i < digits; ++i) scale *= 10;
  return js::MathRound(x * scale) / scale;
}

std::string Kcal(double kcal) { return js::CommaNumber(js::MathRound(kcal)); }
std::string GramsText(double grams) { return js::CommaNumber(js::RoundHundredths(grams)); }

double Sum(const std::vector<double>& values) {
  double total = 0;
  for (double v : values) total += v;
  return total;
}

// Each line adds grams / 100 × kcal_per_100g, so 150 g at 200 kcal per 100 g adds 300. grams is
// matched to lines by index and must have at least as many entries.
double KcalOf(const std::vector<Line>& lines, const std::vector<double>& grams) {
  double kcal = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    kcal += grams[i] / 100 * lines[i].kcal_per_100g;
  }
  return kcal;
}

// False for an empty value, NaN, infinities, zero and negatives, so one call validates each
// optional input the tools receive.
bool Positive(const std::optional<double>& v) { return v && std::isfinite(*v) && *v > 0; }

// The new recipe becomes the day.
ToolResult AsDay(const std::vector<Line>& lines, std::vector<double> grams) {
  ToolResult r;
  r.total_grams = Sum(grams);
  r.kcal = KcalOf(lines, grams);
  // total_grams keeps the unrounded sum, while the portion is rounded to hundredths. kcal is
  // recomputed from the rounded grams, so it can land slightly off a requested target.
  r.portion_grams = js::RoundHundredths(r.total_grams);
  r.recipe_as_day = true;
  r.grams = std::move(grams);
  return r;
}

// The decimal point becomes a comma for display: 1.8 with two digits gives "1,80", and 95 with
// none gives "95".
std::string FactorText(double factor, int digits) {
  std::string text = js::ToFixed(factor, digits);
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

// After text::FoldLower, only ASCII letters and digits survive, and every other run becomes one
// space with none at either end. "Carne (bovina) - patinho" becomes "carne bovina patinho". This
// is the comparison key used for restriction duplicates and matches.
std::string Normalised(std::string_view text) {
  const std::string folded = text::FoldLower(text);
  std::string out;
  for (char c : folded) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (keep) {
      out.push_back(c);
    } else if (!out.empty() && out.back() != ' ') {
      out.push_back(' ');
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

double ScalingRound(double grams) {
  // Non-finite, zero or negative grams give 0, so a bad line never propagates NaN into totals.
  if (!std::isfinite(grams) || grams <= 0) return 0;
  if (grams >= 1) return RoundTo(grams, 2);
  // digits = 3 − floor(log10 g), held between 2 and 6. 0.123456 has exponent -1, giving four
  // decimals and 0.1235. 0.00512345 has exponent -3, giving six decimals and 0.005123.
  const int digits = std::min(6, std::max(2, 3 - FloorLog10(grams)));
  return RoundTo(grams, digits);
}

double PrintRound(double grams) {
  if (!std::isfinite(grams) || grams <= 0) return 0;
  double rounded = 0;
  // The bands are whole grams from 10, one decimal from 1 and two from 0.1, with more decimals
  // below that. A value may round up into the next band, as 9.96 becomes 10.
  if (grams >= 10) {
    rounded = js::MathRound(grams);
  } else if (grams >= 1) {
    rounded = RoundTo(grams, 1);
  } else if (grams >= 0.1) {
    rounded = RoundTo(grams, 2);
  } else {
    // Here floor(log10) is at most -2, so there are at least four decimals: 0.005 gets five and
    // stays 0.005.
    rounded = RoundTo(grams, std::min(6, 2 - FloorLog10(grams)));
  }
  // A positive input never prints as 0: 0.0000004 rounds to 0 at six decimals and is lifted to
  // 0.000001.
  return std::max(rounded, 0.000001);
}

// These codes are the stored form of the mode, and ParseEnergyMode reads them back. A value
// outside the enum falls through to "legado".
std::string_view EnergyModeCode(EnergyMode mode) {
  switch (mode) {
    case EnergyMode::kSituation:
      return "situacao";
    case EnergyMode::kLegacy:
      return "legado";
    case EnergyMode::kNer:
      return "ner";
    case EnergyMode::kManual:
      return "manual";
  }
  return "legado";
}

// Tries each mode's code in turn, and an unknown code gives an empty result.
std::optional<EnergyMode> ParseEnergyMode(std::string_view code) {
  for (EnergyMode m :
       {EnergyMode::kSituation, EnergyMode::kLegacy, EnergyMode::kNer, EnergyMode::kManual}) {
    if (EnergyModeCode(m) == code) return m;
  }
  return std::nullopt;
}

EnergyOnOpen EnergyModeOnOpen(const StoredEnergy& stored, const std::optional<Situation>& situation,
                              double default_coefficient) {
  EnergyOnOpen out;
  const std::optional<double> f = stored.factor;
  const bool has_target = Positive(stored.target_kcal);
  // A stored mode wins, except a stored situation mode when no situation is available now. That
  // case falls into the inference below.
  if (stored.mode && !(*stored.mode == EnergyMode::kSituation && !situation)) {
    out.mode = *stored.mode;
  } else if (situation && f && *f < 20) {
    out.mode = EnergyMode::kSituation;
  } else if (!f) {
    out.mode = has_target ? EnergyMode::kManual : EnergyMode::kLegacy;
  } else {
    out.mode = *f >= 20 ? EnergyMode::kLegacy : EnergyMode::kNer;
  }
  if (has_target) out.target_kcal = stored.target_kcal;

  // situation is non-empty here, because the situation mode is only ever chosen above when one was
  // passed.
  if (out.mode == EnergyMode::kSituation) {
    // The factor is shown to three decimals, so 2.06359 becomes "2,064"; maintenance 812.4 rounds
    // to 812 kcal.
    out.factor_text = FactorText(js::MathRound(situation->factor * 1000) / 1000, 3);
    const double kcal = js::MathRound(situation->maintenance_kcal);
    const std::string words = Kcal(kcal) + " kcal (" + situation->source + ").";
    // With no saved target, the situation's energy becomes the target and dirty asks the caller to
    // save it. A saved target within 1 kcal, such as 811.5 against 812, produces no offer.
    if (!has_target) {
      out.target_kcal = kcal;
      out.dirty = true;
      out.message = "Meta atualizada pela situação atual do paciente: " + words;
    } else if (std::fabs(*stored.target_kcal - kcal) >= 1) {
      // The target the user saved stays until the user takes the new one.
      out.offer_kcal = kcal;
      out.offer_message = "Pela situação atual do paciente, a meta seria " + words;
    }
  } else if (f) {
    out.factor_text = FactorText(*f, 2);
  } else {
    out.factor_text = FactorText(default_coefficient, 0);
  }

  const std::string basis = stored.weight_basis.value_or("atual");
  // Any basis other than "ideal" or "meta", including an unknown one, reads as "atual". A target
  // weight is returned only for "meta".
  out.weight_basis = (basis == "ideal" || basis == "meta") ? basis : "atual";
  if (out.weight_basis == "meta") out.target_weight_kg = stored.weight_used_kg;
  return out;
}

ToolResult Easy(const std::vector<Line>& lines, std::optional<double> target_kcal) {
  if (!Positive(target_kcal)) {
    throw CalculationInputError("Informe a meta de energia em Parâmetros para ajustar.");
  }
  const double target = *target_kcal;
  double energy = 0;
  double fixed = 0;
  bool with_supplements = false;
  std::size_t same = 0;
  // Sums the menu energy and the fixed energy of supplements that have grams. It also counts
  // positive lines within 0.01 g of the first line; front() is only reached when lines is
  // non-empty.
  for (const Line& line : lines) {
    const double kcal = line.grams / 100 * line.kcal_per_100g;
    energy += kcal;
    if (line.supplement && line.grams > 0) {
      fixed += kcal;
      with_supplements = true;
    }
    if (line.grams > 0 && std::fabs(line.grams - lines.front().grams) <= 0.01) ++same;
  }
  double factor = 0;
  // Supplements keep their energy and the foods take the rest. For example, foods at 200 kcal plus
  // a 100 kcal supplement with target 500 give (500 − 100) / (300 − 100) = 2, doubling the foods.
  if (with_supplements) {
    if (energy - fixed <= 0.01) {
      throw CalculationInputError(
          "Só os suplementos têm energia no cardápio: inclua alimentos para ajustar as calorias.");
    }
    if (target - fixed <= 0) {
      throw CalculationInputError(
          "Os suplementos sozinhos já passam da meta de energia: diminua o suplemento antes do "
          "Easy.");
    }
    factor = (target - fixed) / (energy - fixed);
  } else {
    if (energy <= 0) {
      // An empty menu also ends here, because its energy is 0.
      throw CalculationInputError("O cardápio ainda não tem energia para ajustar.");
    }
    factor = target / energy;
  }
  std::vector<double> grams;
  for (const Line& line : lines) {
    const bool held = line.supplement && line.grams > 0;
    // A supplement at 0 g is not held and scales like food, which leaves it at 0.
    grams.push_back(held ? line.grams : ScalingRound(line.grams * factor));
  }
  ToolResult r = AsDay(lines, std::move(grams));
  r.message = with_supplements
                  ? "Alimentos ajustados na mesma proporção para " + Kcal(target) +
                        " kcal por dia; os suplementos ficaram com a mesma quantidade. A receita "
                        "passa a ser a quantidade do dia."
                  : "Quantidades ajustadas na mesma proporção para " + Kcal(target) +
                        " kcal por dia. A receita passa a ser a quantidade do dia.";
  // Asks for confirmation only when there are at least three lines and every one has the same
  // positive quantity, since scaling would keep them equal.
  if (lines.size() >= 3 && same == lines.size()) {
    r.confirm = "Todos os alimentos estão com a mesma quantidade (" +
                GramsText(lines.front().grams) +
                " g). O Easy não escolhe quanto vai de cada um: ele aumenta ou diminui todos na "
                "mesma proporção até as calorias baterem com a meta, então todos continuarão "
                "iguais. Para uma receita equilibrada, coloque antes as quantidades na proporção "
                "que você quer (ex.: mais carne, menos legumes) e depois clique em Easy. Ajustar "
                "mesmo assim?";
  }
  return r;
}

ToolResult RoundForPrint(const std::vector<Line>& lines, std::optional<double> scale,
                         std::optional<double> target_kcal) {
  // A missing or non-positive scale means 1, which only rounds the current quantities.
  const double s = Positive(scale) ? *scale : 1;
  std::vector<double> before;
  before.reserve(lines.size());
  for (const Line& line : lines) before.push_back(line.grams);
  // Recipe energy is taken from the grams before scaling, for the confirmation text.
  const double recipe_kcal = KcalOf(lines, before);
  std::vector<double> grams;
  for (const Line& line : lines) {
    const double g = line.grams * s;
    // Lines flagged round use the coarser print bands; the others keep ScalingRound precision.
    grams.push_back(line.round ? PrintRound(g) : ScalingRound(g));
  }
  ToolResult r = AsDay(lines, std::move(grams));
  r.message = "Quantidades arredondadas: a receita é a porção do dia (" + GramsText(r.total_grams) +
              " g, " + Kcal(r.kcal) + " kcal). É isso que sai na impressão.";
  if (Positive(target_kcal)) r.message += " A meta continua " + Kcal(*target_kcal) + " kcal.";
  // Asks for confirmation when the day is more than three times, or less than a third of, the
  // recipe. Without a target, the stated goal is the recipe energy times the scale.
  if (s > 3 || s < 1.0 / 3) {
    r.confirm = "A porção do dia é " + js::CommaNumber(js::MathRound(s * 10) / 10) +
                " vezes a receita (meta de " + Kcal(target_kcal.value_or(recipe_kcal * s)) +
                " kcal, receita de " + Kcal(recipe_kcal) +
                " kcal), então as quantidades vão mudar muito. Confira se a meta e o peso do "
                "paciente estão certos. Arredondar mesmo assim?";
  }
  return r;
}

ToolResult PercentToGrams(const std::vector<Line>& lines,
                          const std::vector<std::optional<double>>& percentages,
                          std::optional<double> target_kcal) {
  if (!Positive(target_kcal)) {
    throw CalculationInputError("Informe a meta de energia em Parâmetros para calcular as gramas.");
  }
  std::vector<double> as_grams;
  double sum = 0;
  std::optional<double> first;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Percentages pair with lines by index: extra percentages are ignored, missing ones count as
    // 0, and negative or empty entries also become 0.
    const std::optional<double> p = i < percentages.size() ? percentages[i] : std::nullopt;
    const double pct = Positive(p) ? *p : 0;
    as_grams.push_back(pct);
    sum += pct;
    // first is the first positive percentage, used as the example in the confirmation.
    if (pct > 0 && !first) first = pct;
  }
  if (!first) throw CalculationInputError("Informe a porcentagem de pelo menos um alimento.");
  const double energy = KcalOf(lines, as_grams);
  if (!(energy > 0)) {
    throw CalculationInputError(
        "Os alimentos com porcentagem não têm calorias cadastradas, então não dá para bater a "
        "meta.");
  }
  // Each percentage is read as grams and then scaled to the target. In the tests, 60% on a 100
  // kcal/100 g line is 60 kcal, so the factor is 300/60 = 5 and the line gets 300 g.
  const double factor = *target_kcal / energy;
  std::vector<double> grams;
  grams.reserve(as_grams.size());
  for (double g : as_grams) grams.push_back(ScalingRound(g * factor));
  ToolResult r = AsDay(lines, std::move(grams));
  r.message = "Gramas calculadas: as porcentagens foram mantidas e o cardápio bate " +
              Kcal(*target_kcal) + " kcal por dia (" + GramsText(r.total_grams) + " g).";
  // Sums within 0.05 of 100 pass silently. Otherwise the example shows how the first value is
  // rescaled: 60 of a 60 total becomes 100%.
  if (std::fabs(sum - 100) > 0.05) {
    r.confirm = "As porcentagens somam " + js::CommaNumber(js::MathRound(sum * 10) / 10) +
                "%, não 100%. O programa mantém a proporção entre elas, então cada uma vai mudar "
                "um pouco para fechar 100% (ex.: " +
                js::CommaNumber(*first) + "% vira " +
                js::CommaNumber(js::MathRound(*first / sum * 1000) / 10) +
                "%). Calcular mesmo assim?";
  }
  return r;
}

ToolResult TotalWeight(const std::vector<Line>& lines, std::optional<double> total_grams) {
  if (!Positive(total_grams)) throw CalculationInputError("Informe o peso total desejado (g).");
  double current = 0;
  for (const Line& line : lines) current += line.grams;
  if (!(current > 0)) {
    throw CalculationInputError("O cardápio ainda não tem quantidades para ajustar.");
  }
  // The factor is the desired weight over the current one, so a 400 g menu asked for 600 g scales
  // by 1.5.
  const double factor = *total_grams / current;
  std::vector<double> grams;
  grams.reserve(lines.size());
  for (const Line& line : lines) grams.push_back(ScalingRound(line.grams * factor));
  ToolResult r = AsDay(lines, std::move(grams));
  // A new total weight is a recipe, not the day.
  r.portion_grams.reset();
  r.recipe_as_day = false;
  r.message =
      "Receita ajustada para " + GramsText(r.total_grams) + " g no total, nas mesmas proporções.";
  return r;
}

ToolResult FixedPortion(const std::vector<Line>& lines, std::optional<double> portion_grams,
                        std::optional<double> target_kcal) {
  ToolResult r;
  // Grams are returned unchanged; only the portion and the summary are set.
  for (const Line& line : lines) r.grams.push_back(line.grams);
  r.total_grams = Sum(r.grams);
  r.kcal = KcalOf(lines, r.grams);
  // An empty portion is checked before validation, so clearing the fixed portion works even on an
  // empty menu.
  if (!portion_grams) {
    r.message = "A porção diária voltou a ser ajustada à meta de energia.";
    return r;
  }
  if (!Positive(portion_grams)) throw CalculationInputError("Informe a porção diária em gramas.");
  if (!(r.total_grams > 0)) throw CalculationInputError("O cardápio não tem alimentos.");
  r.portion_grams = *portion_grams;
  // A portion within 0.5 g of the recipe's total counts as the recipe itself being the day.
  r.recipe_as_day = std::fabs(*portion_grams - r.total_grams) <= 0.5;
  // Day energy is scaled by portion over total: a 400 g, 800 kcal recipe with a 200 g portion
  // gives 400 kcal.
  const double day_kcal = r.kcal * (*portion_grams / r.total_grams);
  r.message =
      "Porção fixa de " + GramsText(*portion_grams) + " g por dia (" + Kcal(day_kcal) + " kcal).";
  if (Positive(target_kcal)) r.message += " A meta continua " + Kcal(*target_kcal) + " kcal.";
  return r;
}

WaterNeed WaterNeedOf(const WaterNeedInput& input) {
  WaterNeed out;
  // Each method returns early with a missing code and message when its input is absent or not
  // positive, leaving need and offer unset.
  if (input.by_calories) {
    if (!Positive(input.day_kcal)) {
      out.missing = "sem_energia";
      out.message = "Sem a energia do dia, a água pelas calorias não é calculada.";
      return out;
    }
    out.need_ml = WaterByEnergy(*input.day_kcal, input.species, input.ml_per_kcal);
  } else {
    if (!Positive(input.weight_kg)) {
      out.missing = "sem_peso";
      out.message =
          "O paciente não tem peso registrado: a água pelo peso não é calculada. Registre o peso "
          "na ficha do paciente.";
      return out;
    }
    // With no ml per kg given, 60 is used.
    out.need_ml = WaterByWeight(*input.weight_kg, input.ml_per_kg.value_or(60));
  }
  // The offer is derived from the need and the water already in the food.
  out.offer_ml = WaterToOffer(out.need_ml, input.food_water_ml);
  return out;
}

std::vector<std::string> SplitRestrictions(std::string_view text) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  std::string piece;
  // Called at each separator and once at the end. It clears piece and appends the cleaned entry
  // unless it is empty or a duplicate.
  auto flush = [&] {
    // Trimmed, inner blanks collapsed.
    std::string clean;
    for (char c : piece) {
      const bool blank = c == ' ' || c == '\t' || c == '\v' || c == '\f';
      if (blank) {
        // Leading blanks are dropped by the empty check, inner runs shrink to one space, and
        // trailing ones are popped below.
        if (!clean.empty() && clean.back() != ' ') clean.push_back(' ');
      } else {
        clean.push_back(c);
      }
    }
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
    piece.clear();
    // Duplicates are judged by the Normalised key, so "Pão", "pao" and "PÃO" keep only the first
    // spelling. Entries that normalise to nothing share one key, so only the first such entry is
    // kept.
    if (clean.empty() || !seen.insert(Normalised(clean)).second) return;
    const std::u32string chars = text::Decode(clean);
    // The 60-character cut counts decoded code points, so multi-byte characters are never split:
    // 70 "é" yield 120 bytes.
    out.push_back(chars.size() > 60 ? text::Encode(chars.substr(0, 60)) : clean);
  };
  for (char c : text) {
    if (c == ',' || c == ';' || c == '\n' || c == '\r') {
      flush();
    } else {
      piece.push_back(c);
    }
  }
  // Flushes the last piece, which has no separator after it.
  flush();
  return out;
}

std::vector<std::string> RestrictionHits(std::string_view food_name,
                                         const std::vector<std::string>& restrictions) {
  // Padding with spaces lets every search require a word start and a word end.
  const std::string name = " " + Normalised(food_name) + " ";
  std::vector<std::string> hits;
  for (const std::string& restriction : restrictions) {
    const std::string r = Normalised(restriction);
    if (r.empty()) continue;
    // The restriction must be followed by a space, "s " or "es ", so "ovo" matches "ovos cozidos"
    // but not "tovo" or "ovolactovegetariano". The break adds each restriction once, in its
    // original spelling.
    for (const char* tail : {" ", "s ", "es "}) {
      if (name.find(" " + r + tail) != std::string::npos) {
        hits.push_back(restriction);
        break;
      }
    }
  }
  return hits;
}

}  // namespace zelvana::editor
