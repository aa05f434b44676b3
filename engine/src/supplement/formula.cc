// The supplementation column and the content of a formula prescription: which
// rows are supplemented, with what dose, the amino-acid formula, the ratios
// after supplementation and the diet snapshot.
#include <algorithm>
#include <array>
#include <string>

#include "zelvana/adequacy.h"
#include "zelvana/nutrients.h"
#include "zelvana/supplement.h"

namespace zelvana::supplement {
namespace {

// Only these evaluation groups can receive a supplementation dose or count as missing.
bool SupplementableGroup(std::string_view group) {
  return group == "minerais" || group == "vitaminas" || group == "aminoacidos" ||
         group == "omegas" || group == "outros";
}

// Linear search that returns the first value with the given key, or null; it serves both the
// settings lists and the per-code after amounts.
template <class T>
const T* Lookup(const std::vector<std::pair<std::string, T>>& pairs, std::string_view code) {
  for (const auto& [key, value] : pairs) {
    if (key == code) return &value;
  }
  return nullptr;
}

struct RatioPair {
  std::string_view key, label, numerator, denominator;
};
// Each ratio divides the per-day amount of the numerator code by that of the denominator code,
// both taken from the table rows.
constexpr std::array<RatioPair, 5> kRatios = {{
    {"calcio_fosforo", "Ca:P", "calcio", "fosforo"},
    {"potassio_sodio", "K:Na", "potassio", "sodio"},
    {"zinco_cobre", "Zn:Cu", "zinco", "cobre"},
    {"omega6_omega3", "Ômega 6:3", "omega6_total", "omega3_total"},
    {"epa_dha", "EPA:DHA", "omega3_epa", "omega3_dha"},
}};

std::optional<double> Ratio(std::optional<double> a, std::optional<double> b) {
  // There is no ratio when either side is missing or the denominator is not positive, which also
  // rules out NaN.
  if (!a || !b || !(*b > 0)) return std::nullopt;
  return *a / *b;
}

}  // namespace

// Walks the rows once. For each supplementable row it decides the dose and whether the row is
// used, and along the way it gathers prescription items, above-maximum codes, snapshot entries and
// the before/after amounts for the ratios. It then appends amino-acid items, builds the ratios,
// and writes the warning and the missing-count text.
Formula BuildFormula(const std::vector<TableRow>& rows, const FormulaSettings& settings,
                     const std::optional<Balance>& amino, Species species, menu::Stage stage) {
  Formula out;
  // The amino-acid balance counts only with the equimolar setting on and a lysine_final present,
  // which IdealProteinBalance sets only when every amino acid had a value.
  const bool amino_on = settings.equimolar && amino && amino->lysine_final.has_value();
  std::vector<std::string> amino_items;
  if (amino_on) {
    for (const BalanceRow& row : amino->rows) {
      // Only supplements above 0.5 become amino-acid items.
      if (row.supplement && *row.supplement > 0.5) amino_items.emplace_back(row.code);
    }
  }
  // Per code: the after-supplementation amount and whether it is in force.
  struct After {
    std::optional<double> before, after;
    bool in_force = false;
  };
  std::vector<std::pair<std::string, After>> afters;

  for (const TableRow& row : rows) {
    const std::string_view group = nutrients::EvaluationGroup(row.code);
    const bool excluded = std::find(settings.excluded.begin(), settings.excluded.end(), row.code) !=
                          settings.excluded.end();
    // A row is supplementable only with a positive per-day supplement amount, a supplementable
    // group and no exclusion.
    const bool supplementable = SupplementableGroup(group) && row.supplement_per_day &&
                                *row.supplement_per_day > 0 && !excluded;
    // A row below target in a supplementable group counts as missing even without a supplement
    // amount, unless it is excluded.
    if (row.status == "abaixo" && SupplementableGroup(group) && !excluded) {
      ++out.missing;
    }
    // Before and after both start at the menu amount, and the row is in force when it has a
    // nonzero pct.
    After after{row.menu_per_day, row.menu_per_day, row.pct && *row.pct != 0};
    bool used = false;
    bool typed_dose = false;
    double dose = 0;
    if (supplementable) {
      FormulaRow f;
      f.code = row.code;
      f.supplement_per_day = *row.supplement_per_day;
      f.computed_dose = RoundDose(f.supplement_per_day);
      if (const std::string* typed = Lookup(settings.doses, row.code)) {
        f.typed = ReadDose(*typed);
      } else {
        f.typed.how = "vazio";
      }
      // A typed dose wins only when it reads as a positive number; an empty, invalid or zero entry
      // falls back to the computed dose, which RoundDose limits to three significant digits.
      f.typed_in_force = f.typed.value && *f.typed.value > 0;
      f.dose = f.typed_in_force ? *f.typed.value : f.computed_dose;
      f.covered_by_balance = amino_on && CoveredByBalance(row.code);
      const bool* choice = Lookup(settings.used, row.code);
      // Rows covered by the equimolar balance are never used one by one. Otherwise an explicit
      // choice wins, and by default amino-acid rows follow protein_low while every other group is
      // used.
      f.used = !f.covered_by_balance &&
               (choice ? *choice : (group == "aminoacidos" ? settings.protein_low : true));
      f.total_per_day = row.menu_per_day.value_or(0) + f.dose;
      f.max_per_day = row.max_per_day;
      // The maximum is checked against menu plus dose, and rows that are not used are never
      // flagged.
      f.above_max = f.used && row.max_per_day && f.total_per_day > *row.max_per_day;
      f.target_above_max = f.used && row.target_above_max;
      if (f.above_max || f.target_above_max) out.above_max.push_back(row.code);
      used = f.used;
      dose = f.dose;
      typed_dose = f.typed_in_force;
      if (f.used) {
        const nutrients::Nutrient& n = nutrients::GetNutrient(row.code);
        out.items.push_back({row.code, std::string(n.name) + " (elementar, manipulado)", f.dose,
                             std::string(n.unit), false, f.above_max || f.target_above_max});
      }
      out.rows.push_back(std::move(f));
    }
    // A typed dose puts the row in force even when its pct is zero or missing.
    after.in_force = after.in_force || typed_dose;
    // A typed dose is what goes into the formula, so the ratio follows it;
    // so does the dose of a used row without a target.
    if (used && (typed_dose || !row.target_per_day)) {
      after.after = row.menu_per_day.value_or(0) + dose;
    } else if (row.target_per_day &&
               ((row.pct && *row.pct != 0) ||
                (used && row.menu_per_day.value_or(0) < *row.target_per_day))) {
      after.after = row.target_per_day;
    }
    // The snapshot holds every used row and every row with a maximum, used or not.
    if (used || (row.max_per_day.has_value())) {
      out.snapshot.push_back({row.code, row.menu_per_day, row.max_per_day});
    }
    afters.emplace_back(row.code, after);
  }
  // Amino-acid items follow the elementary ones in balance order, with a rounded dose, marked as
  // balance items and never flagged above the maximum.
  for (const std::string& code : amino_items) {
    for (const BalanceRow& row : amino->rows) {
      if (row.code != code) continue;
      const nutrients::Nutrient& n = nutrients::GetNutrient(code);
      out.items.push_back({code, std::string(n.name) + " (manipulado, proporção ideal)",
                           RoundDose(*row.supplement), "mg", true, false});
    }
  }
  for (const RatioPair& pair : kRatios) {
    const After* a = Lookup(afters, pair.numerator);
    const After* b = Lookup(afters, pair.denominator);
    RatioAfter r;
    r.key = pair.key;
    r.label = pair.label;
    r.before = Ratio(a ? a->before : std::nullopt, b ? b->before : std::nullopt);
    // The after value and its status are computed only when the numerator or the denominator is in
    // force, and the status only when a reference range exists; otherwise only the before value is
    // kept.
    r.shown = (a && a->in_force) || (b && b->in_force);
    if (r.shown) {
      r.after = Ratio(a ? a->after : std::nullopt, b ? b->after : std::nullopt);
      const auto range = menu::RatioReference(pair.key, species, stage);
      if (r.after && range) r.status = menu::RatioStatus(*r.after, *range);
    }
    // Ratios with neither value are dropped.
    if (r.before || r.after) out.ratios.push_back(r);
  }
  // Any item, elementary or amino-acid, makes the formula prescribable.
  out.can_prescribe = !out.items.empty();
  if (!out.above_max.empty()) {
    std::string list;
    // Lists the flagged rows in table order with their total and, when known, the maximum.
    for (const FormulaRow& f : out.rows) {
      if (!f.above_max && !f.target_above_max) continue;
      const nutrients::Nutrient& n = nutrients::GetNutrient(f.code);
      list += (list.empty() ? "" : "; ") + std::string(n.name) + " (" +
              adequacy::DisplayNumber(f.total_per_day) + " " + std::string(n.unit) +
              (f.max_per_day ? ", máx. " + adequacy::DisplayNumber(*f.max_per_day) : "") + ")";
    }
    out.above_max_warning =
        "Com a suplementação, passa do máximo (limite legal/nutricional da "
        "FEDIAF): " +
        list + ". Confirme antes de prescrever.";
  }
  // Singular or plural count of missing nutrients. When none is missing but something can be
  // prescribed there is a generic prompt, and otherwise the text stays empty.
  if (out.missing == 1) {
    out.missing_text = "Falta 1 nutriente: montar a fórmula ↓";
  } else if (out.missing > 1) {
    out.missing_text = "Faltam " + std::to_string(out.missing) + " nutrientes: montar a fórmula ↓";
  } else if (out.can_prescribe) {
    out.missing_text = "Montar a fórmula ↓";
  }
  return out;
}

}  // namespace zelvana::supplement
