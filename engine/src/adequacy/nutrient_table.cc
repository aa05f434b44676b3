// The nutrient table of the menu editor: the evaluation per day, with
// targets raised by percentages, amounts to supplement and to restrict, and
// the obesity and ration-only columns.
#include <algorithm>
#include <array>
#include <cmath>

#include "zelvana/adequacy.h"
#include "zelvana/errors.h"
#include "zelvana/numerics.h"
#include "zelvana/nutrients.h"

namespace zelvana::adequacy {
namespace {

using requirements::kCatalogueSize;

// Accepts percentages from −100 to +5000 inclusive. NaN and infinities fail the isfinite test.
bool PercentInRange(double pct) { return std::isfinite(pct) && pct >= -100 && pct <= 5000; }

// Returns a difference clamped at zero, absent when either side is absent. Example: 200 − 150
// gives 50, and 150 − 200 gives 0.
std::optional<double> Sub0(std::optional<double> a, std::optional<double> b) {
  if (!a || !b) return std::nullopt;
  return std::max(0.0, *a - *b);
}

// Returns the index in EvaluationGroups. An unknown group gets the group count, so it sorts after
// every known group.
int GroupRank(std::string_view group) {
  const auto groups = nutrients::EvaluationGroups();
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].code == group) return static_cast<int>(i);
  }
  return static_cast<int>(groups.size());
}

// An unknown group falls back to its own code as its label.
std::string_view GroupLabel(std::string_view group) {
  for (const nutrients::Group& g : nutrients::EvaluationGroups()) {
    if (g.code == group) return g.label;
  }
  return group;
}

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

}  // namespace

std::string DisplayNumber(double x) {
  if (!std::isfinite(x)) {
    return js::NumberToString(x);
  }
  const double a = std::fabs(x);
  std::string fixed = js::ToFixed(x, a < 10 ? 2 : a < 100 ? 1 : 0);
  if (fixed.find('.') != std::string::npos) {
    while (fixed.back() == '0') fixed.pop_back();
    if (fixed.back() == '.') fixed.pop_back();
  }
  if (fixed == "-0") fixed = "0";
  const bool negative = fixed.starts_with('-');
  const std::size_t start = negative ? 1 : 0;
  const std::size_t dot = std::min(fixed.find('.'), fixed.size());
  std::string out = negative ? "-" : "";
  for (std::size_t i = start; i < dot; ++i) {
    // This inserts a point wherever a multiple of three digits remains before the decimal mark,
    // but never before the first digit.
    if (i > start && (dot - i) % 3 == 0) out += '.';
    out += fixed[i];
  }
  if (dot < fixed.size()) {
    out += ',';
    out += fixed.substr(dot + 1);
  }
  return out;
}

std::optional<ObesityReference> ObesityReferenceFor(std::string_view species,
                                                    std::optional<double> energy_factor,
                                                    std::string_view energy_source,
                                                    std::optional<double> ideal_weight_kg) {
  // A dog qualifies only by an energy factor below 95. A cat qualifies only by an energy source
  // whose text starts with "Gato obeso".
  const bool dog = species == "cao" && energy_factor && *energy_factor < 95;
  const bool cat = species == "gato" && energy_source.starts_with("Gato obeso");
  if (!dog && !cat) {
    return std::nullopt;
  }
  // The reference can't be computed without a positive, finite ideal weight, so the call throws
  // instead of returning nothing.
  if (!ideal_weight_kg || !(*ideal_weight_kg > 0) || !std::isfinite(*ideal_weight_kg)) {
    throw CalculationInputError("Coluna da obesidade: cadastre o peso ideal do paciente.");
  }
  ObesityReference r;
  r.factor = dog ? 95 : 85;
  r.reference_kcal =
      dog ? 95 * std::pow(*ideal_weight_kg, 0.75) : 85 * std::pow(*ideal_weight_kg, 0.67);
  r.label = "Mín. fator " + js::NumberToString(r.factor);
  return r;
}

NutrientTable BuildNutrientTable(const Evaluation& evaluation,
                                 const menu::MenuComposition& composition, double day_kcal,
                                 const Percentages& percentages,
                                 const std::vector<int>& partial_positions,
                                 const std::optional<ObesityReference>& obesity,
                                 const std::optional<RationColumnInput>& ration) {
  // Mixing two patients' data would give a meaningless table, so this throws.
  if (evaluation.patient_id != composition.patient_id) {
    throw CalculationInputError("Avaliação e cardápio de pacientes diferentes.");
  }
  if (!(day_kcal > 0) || !std::isfinite(day_kcal)) {
    throw CalculationInputError(
        "O cardápio precisa ter energia para calcular a tabela de nutrientes.");
  }
  // r converts per-1000-kcal figures to per-day ones. Example: at 1500 kcal, r is 1.5.
  const double r = day_kcal / 1000;
  NutrientTable t;
  t.patient_id = evaluation.patient_id;
  t.profile_id = evaluation.profile_id;
  t.day_kcal = day_kcal;

  // ---- percentages in force: invalid ones are listed and ignored ----
  std::optional<double> all;
  if (percentages.all) {
    if (PercentInRange(*percentages.all)) {
      all = percentages.all;
    } else {
      // An out-of-range "all" percentage is reported and ignored, and the table goes on without
      // it.
      t.invalid.push_back({"todos", "", "% para todos", *percentages.all,
                           "Porcentagem para todos fora da faixa (de −100% a +5.000%)."});
    }
  }
  // Listed in display order: groups by rank, nutrients by catalogue position.
  auto groups = percentages.groups;
  // A stable sort by rank lists invalid group entries in display order. Unknown groups share the
  // last rank and keep their input order.
  std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
    return GroupRank(a.first) < GroupRank(b.first);
  });
  auto own = percentages.nutrients;
  std::stable_sort(own.begin(), own.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // The group percentages are indexed by evaluation-group rank.
  std::array<std::optional<double>, 8> group_pct{};  // by evaluation-group rank
  for (const auto& [group, pct] : groups) {
    const int rank = GroupRank(group);
    const std::string name(GroupLabel(group));
    if (rank >= static_cast<int>(nutrients::EvaluationGroups().size())) {
      // A code that isn't an evaluation group is dropped silently rather than reported as invalid.
      continue;  // not an evaluation group: nothing takes it
    }
    if (PercentInRange(pct)) {
      group_pct[rank] = pct;
    } else {
      t.invalid.push_back({"grupo", group, name, pct,
                           "Porcentagem fora da faixa em " + name + " (de −100% a +5.000%)."});
    }
  }
  std::array<std::optional<double>, kCatalogueSize> own_pct{};
  for (const auto& [position, pct] : own) {
    const nutrients::Nutrient& n = nutrients::Catalogue()[position];
    if (PercentInRange(pct)) {
      // After the sort, a later valid entry for the same position overwrites an earlier one. An
      // invalid entry never clears a valid one.
      own_pct[position] = pct;
    } else {
      t.invalid.push_back(
          {"nutriente", std::string(n.code), std::string(n.name), pct,
           "Porcentagem fora da faixa em " + std::string(n.name) + " (de −100% a +5.000%)."});
    }
  }
  std::optional<double> fiber_pct;
  if (percentages.fiber_dry_matter) {
    const double pct = *percentages.fiber_dry_matter;
    // The fibre target is a share of dry matter, valid from 0% to 80%.
    if (std::isfinite(pct) && pct >= 0 && pct <= 80) {
      fiber_pct = pct;
    } else {
      t.invalid.push_back({"fibra", "fibra_total", "Fibra total (% MS)", pct,
                           "Fibra na matéria seca: use de 0% a 80%."});
    }
  }
  // Both guards run only when a fibre target is in force. Without energy or moisture data, the dry
  // matter per day can't be scaled.
  if (fiber_pct && !(composition.energy_kcal > 0)) {
    throw CalculationInputError(
        "O cardápio precisa ter energia para calcular a tabela de nutrientes.");
  }
  if (fiber_pct && !(composition.has_moisture && composition.dry_matter_grams > 0)) {
    throw CalculationInputError(
        "Sem dado de umidade nos alimentos: não dá para calcular a fibra na matéria seca.");
  }
  if (obesity && !(obesity->reference_kcal > 0 && std::isfinite(obesity->reference_kcal))) {
    throw CalculationInputError("Energia inválida para a coluna de referência.");
  }

  std::array<std::uint8_t, kCatalogueSize> partial{};
  for (int p : partial_positions) partial[p] = 1;

  // The menu amount per day comes from the per-1000-kcal value times r. A sem_dado row gets none.
  auto base_row = [&](int p, std::string_view status) {
    Row row;
    row.position = p;
    row.group = nutrients::EvaluationGroup(nutrients::Catalogue()[p].code);
    row.status = status;
    row.partial = partial[p] != 0;
    if (const auto v = composition.per1000kcal.GetAt(p); v && status != "sem_dado") {
      row.menu_per_day = *v * r;
    }
    row.dm_percent = composition.dry_matter_percent.GetAt(p);
    return row;
  };

  std::array<std::uint8_t, kCatalogueSize> checked{};
  t.rows.reserve(evaluation.checks.size() + 24);
  for (const Check& c : evaluation.checks) {
    checked[c.position] = 1;
    Row row = base_row(c.position, c.status);
    if (c.status == "sem_dado") {
      row.menu_per_day.reset();
    } else if (!row.menu_per_day) {
      row.menu_per_day = c.value_per_1000kcal * r;
    }
    row.has_requirement = !c.bounds.empty();
    // The check carries optimised_from only when a guideline raise was suggested for a row below
    // its minimum.
    row.meets_table_minimum = c.optimised_from.has_value();
    if (c.bounds.min) row.min_per_day = *c.bounds.min * r;
    if (c.bounds.max) row.max_per_day = *c.bounds.max * r;
    row.deficit_per_day = Sub0(row.min_per_day, row.menu_per_day);
    row.excess_per_day = Sub0(row.menu_per_day, row.max_per_day);
    if (row.min_per_day) {
      const int rank = GroupRank(row.group);
      // Precedence is the nutrient's own percentage, then its group's, then "all", else 0.
      // Example: a minimum of 290 per 1000 kcal at r = 0.7 gives 203 per day, and 20% makes the
      // target 243.6.
      row.pct = own_pct[c.position] ? own_pct[c.position]
                : group_pct[rank]   ? group_pct[rank]
                : all               ? all
                                    : std::optional<double>(0);
      row.target_per_day = *row.min_per_day * (1 + *row.pct / 100);
    }
    row.supplement_per_day = Sub0(row.target_per_day, row.menu_per_day);
    row.restrict_per_day = Sub0(row.menu_per_day, row.max_per_day);
    t.rows.push_back(row);
  }

  // Fibre, omegas and biotin the table does not list but the menu has.
  static const int kBiotin = nutrients::NutrientPosition("biotina");
  for (int p = 0; p < kCatalogueSize; ++p) {
    // Rows already produced by a check and nutrients without menu data are skipped. Only
    // fibre-group, omega-group and biotin rows are added, as sem_exigencia.
    if (checked[p] || !composition.per1000kcal.HasAt(p)) continue;
    const std::string_view group = nutrients::Catalogue()[p].group;
    if (group == "fibras" || group == "omegas" || p == kBiotin) {
      t.rows.push_back(base_row(p, "sem_exigencia"));
    }
  }

  // Total fibre against a target in % of dry matter.
  static const int kFiber = nutrients::NutrientPosition("fibra_total");
  if (fiber_pct) {
    for (Row& row : t.rows) {
      if (row.position != kFiber) continue;
      // Scales the menu's dry matter to the day's energy. Example: 200 g at 700 kcal becomes 300 g
      // at 1050 kcal, and a 5% target gives 15 g.
      const double dry_matter_per_day =
          composition.dry_matter_grams * day_kcal / composition.energy_kcal;
      row.target_dm_percent = fiber_pct;
      row.target_per_day = *fiber_pct / 100 * dry_matter_per_day;
      row.supplement_per_day = Sub0(row.target_per_day, row.menu_per_day);
      // For fibre, the restriction is measured against the target instead of the table maximum.
      row.restrict_per_day = Sub0(row.menu_per_day, row.target_per_day);
    }
  }

  // Targets above the maximum: flagged, never capped.
  for (Row& row : t.rows) {
    // The 0.05% margin keeps a target equal to the maximum, up to rounding, from being flagged.
    row.above_max =
        row.target_per_day && row.max_per_day && *row.target_per_day > *row.max_per_day * 1.0005;
  }

  // A composite's supplement is reduced by what its parts already supplement.
  std::array<int, kCatalogueSize> row_at;
  row_at.fill(-1);
  // row_at holds −1 where the table has no row for a position.
  for (std::size_t i = 0; i < t.rows.size(); ++i) row_at[t.rows[i].position] = static_cast<int>(i);
  for (const nutrients::Composite& composite : nutrients::CompositeNutrients()) {
    const int at = row_at[nutrients::NutrientPosition(composite.code)];
    if (at < 0 || !t.rows[at].supplement_per_day) continue;
    double parts = 0;
    for (std::string_view part : composite.parts) {
      const int part_at = row_at[nutrients::NutrientPosition(part)];
      if (part_at >= 0 && t.rows[part_at].supplement_per_day) {
        parts += *t.rows[part_at].supplement_per_day;
      }
    }
    // Example: a composite needing 100 whose parts already supplement 30 and 20 keeps 50. The
    // result is clamped at 0.
    if (parts > 0) {
      t.rows[at].supplement_per_day = std::max(0.0, *t.rows[at].supplement_per_day - parts);
    }
  }

  // The optional columns.
  if (obesity) {
    t.obesity = obesity;
    for (Row& row : t.rows) {
      if (!row.min_per_day) continue;
      // This is the table minimum rescaled to the reference energy. Example: 203 per day at 700
      // kcal with a 534 kcal reference gives about 154.9.
      row.obesity_min_per_day = *row.min_per_day * obesity->reference_kcal / day_kcal;
      row.below_obesity_min = row.menu_per_day && *row.menu_per_day < *row.obesity_min_per_day;
    }
    t.obesity_note = "Restrição de energia: a coluna \"" + obesity->label +
                     "\" mostra o mínimo de cada nutriente para " +
                     DisplayNumber(obesity->reference_kcal) +
                     " kcal por dia. O que o cardápio der abaixo dele fica em vermelho.";
  }
  if (ration) {
    // Scales the ration's daily amounts to the menu's energy. A ration energy of zero or less
    // leaves them unscaled.
    const double scale = ration->day_energy_kcal > 0 ? day_kcal / ration->day_energy_kcal : 1;
    for (Row& row : t.rows) {
      const auto amount = ration->totals.GetAt(row.position);
      if (!amount) continue;
      row.ration_per_day = *amount * scale;
      // The minimum is tested first, so a ration amount under both bounds is reported as "falta".
      if (row.min_per_day && *row.ration_per_day < *row.min_per_day) {
        row.ration_gap = Gap{"falta", *row.min_per_day - *row.ration_per_day};
      } else if (row.max_per_day && *row.ration_per_day > *row.max_per_day) {
        row.ration_gap = Gap{"passa", *row.ration_per_day - *row.max_per_day};
      }
    }
    t.ration_note =
        "Mix feeding: a coluna \"Só a ração\" mostra como ficariam os nutrientes se as "
        "mesmas " +
        DisplayNumber(day_kcal) + " kcal da mistura viessem só de " + ration->ration_name + " (" +
        DisplayNumber(ration->grams_per_day * scale) + " g por dia). Hoje a ração dá " +
        DisplayNumber(ration->share_pct) + "% das kcal do cardápio.";
  }

  // By group rank, then position. A row's position is unique, so sorting the
  // keys gives the stable order; each row's rank is looked up once (the
  // table is rebuilt on every keystroke).
  std::vector<std::pair<int, std::size_t>> order;
  order.reserve(t.rows.size());
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    // The key is rank × kCatalogueSize + position. Positions are below kCatalogueSize, so each key
    // is unique and orders by rank, then by position.
    order.emplace_back(GroupRank(t.rows[i].group) * kCatalogueSize + t.rows[i].position, i);
  }
  std::sort(order.begin(), order.end());
  std::vector<Row> sorted;
  sorted.reserve(t.rows.size());
  for (const auto& [key, i] : order) sorted.push_back(t.rows[i]);
  t.rows = std::move(sorted);

  std::vector<std::string> above, invalid;
  for (const Row& row : t.rows) {
    if (!row.above_max) continue;
    // Runs after sorting, so the codes and the warning text follow display order.
    t.above_max.push_back(row.position);
    const nutrients::Nutrient& n = nutrients::Catalogue()[row.position];
    above.push_back(std::string(n.name) + " " + DisplayNumber(*row.target_per_day) + " " +
                    std::string(n.unit) + " (máx. " + DisplayNumber(*row.max_per_day) + ")");
  }
  if (!above.empty()) {
    t.above_max_warning =
        "Com a % marcada, a meta passa do máximo (limite legal/nutricional da "
        "FEDIAF): " +
        Join(above) + ". Confira antes de prescrever.";
  }
  for (const InvalidPercentage& i : t.invalid) {
    // Invalid entries are listed in the order they were found: all, then groups, nutrients and
    // fibre.
    invalid.push_back(i.name + " (" + js::CommaNumber(i.value) + "%)");
  }
  if (!invalid.empty()) {
    t.invalid_warning =
        "Porcentagem fora da faixa (use de −100% a 5.000%; fibra de 0% a 80%), por "
        "isso não foi usada: " +
        Join(invalid) + ". Corrija o valor; o resto da tabela continua valendo.";
  }
  return t;
}

}  // namespace zelvana::adequacy
