// Dispatcher names of the amino-acid balance, the fine adjustment and the
// supplementation formula.
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "dispatch/call_table.h"
#include "dispatch/diet_state.h"
#include "dispatch/json_args.h"
#include "zelvana/errors.h"
#include "zelvana/menu.h"
#include "zelvana/nutrients.h"
#include "zelvana/supplement.h"

namespace zelvana::dispatch {
namespace {

using menu::NutrientValues;
using nlohmann::json;
using namespace supplement;

// ---- reading ----

NutrientValues ReadMap(const json* object, std::string_view where) {
  // An absent key (null pointer) gives an empty map. A value that is not an object is reported as
  // Malformed under where. Members whose value is null are skipped, so {"x": null} reads the same
  // as leaving x out.
  NutrientValues values;
  if (object == nullptr) {
    return values;
  }
  if (!object->is_object()) {
    Malformed(where, "expected an object code -> amount");
  }
  for (const auto& item : object->items()) {
    if (!item.value().is_null()) {
      values.Set(item.key(), *ReadNumber(&item.value(), where));
    }
  }
  return values;
}

menu::Atwater ReadAtwaterArg(const json& args) {
  // With no atwater argument the modified factors are used. An unknown code is reported as
  // Malformed.
  const auto code = OptionalString(args, "atwater");
  if (!code) {
    return menu::Atwater::kModified;
  }
  const auto atwater = menu::ParseAtwater(*code);
  if (!atwater) {
    Malformed("atwater", "unknown code \"" + *code + "\"");
  }
  return *atwater;
}

// The adjusting food: `per100g` given, or `foodId` from the held compositions.
NutrientValues ReadFood(const json& args) {
  // When both are given, per100g wins over foodId; foodId is required only when per100g is absent.
  // The held store is read under its mutex, and the composition is copied out before the lock is
  // released.
  if (const json* per100g = Find(args, "per100g")) {
    return ReadMap(per100g, "per100g");
  }
  const std::string id = RequiredString(args, "foodId");
  DietState& state = HeldDietState();
  std::lock_guard lock(state.mutex);
  const menu::FoodComposition* food = state.compositions.Find(id);
  if (food == nullptr) {
    // A foodId with no loaded composition throws a Failure that names the id.
    throw Failure("Alimento sem composição carregada: " + id);
  }
  return food->per100g;
}

// The nutrient found is discarded; the call is made only for GetNutrient's handling of the code.
void RequireCode(const std::string& code) { nutrients::GetNutrient(code); }

std::vector<Target> ReadTargets(const json& args) {
  std::vector<Target> targets;
  // Each target must be an object with no keys other than the three listed, and its code must pass
  // RequireCode. A missing targetPer1000kcal becomes NaN; maxPer1000kcal stays optional.
  for (const json& t : RequiredArray(args, "targets")) {
    if (!t.is_object()) Malformed("targets", "expected objects");
    RejectUnknownKeys(t, "targets", {"code", "targetPer1000kcal", "maxPer1000kcal"});
    Target target;
    target.code = RequiredString(t, "code");
    RequireCode(target.code);
    target.target = OptionalNumber(t, "targetPer1000kcal").value_or(NAN);
    target.max = OptionalNumber(t, "maxPer1000kcal");
    targets.push_back(std::move(target));
  }
  return targets;
}

std::vector<double> ReadNumbers(const json& args, std::string_view key) {
  std::vector<double> out;
  // An absent key gives an empty list. A present value that is not an array is reported as
  // Malformed.
  if (const json* list = Find(args, key)) {
    if (!list->is_array()) Malformed(key, "expected a list of numbers");
    for (const json& v : *list) out.push_back(*ReadNumber(&v, key));
  }
  return out;
}

// per100g points either into the compositions parsed from the arguments or into the held store. It
// is valid only inside the visit callback of WithMenuFoods.
struct MenuFood {
  std::string id;
  std::string name;
  const NutrientValues* per100g = nullptr;  // null: no composition
  double grams = 0;
};

// The distinct foods of a menu, in recipe order, with their summed grams;
// compositions from the argument or from the held store.
template <class F>
auto WithMenuFoods(const json& args, F&& visit) {
  // menu must be an object with an items array. Entries in the compositions argument are used
  // before held ones for the same id.
  const json* m = Find(args, "menu");
  if (m == nullptr || !m->is_object()) Malformed("menu", "expected an object");
  std::map<std::string, menu::FoodComposition> given;
  if (const json* c = Find(args, "compositions")) {
    if (!c->is_object()) Malformed("compositions", "expected an object food id -> composition");
    for (const auto& item : c->items()) {
      menu::FoodComposition food;
      food.id = item.key();
      food.name = OptionalString(item.value(), "name").value_or("");
      food.per100g = ReadMap(Find(item.value(), "per100g"), "per100g");
      given.emplace(item.key(), std::move(food));
    }
  }
  // The lock stays held through visit, so the pointers into the held store stay valid while visit
  // uses them.
  DietState& state = HeldDietState();
  std::lock_guard lock(state.mutex);
  std::vector<MenuFood> foods;
  for (const json& item : RequiredArray(*m, "items")) {
    const std::string id = RequiredString(item, "foodId");
    const double grams = RequiredNumber(item, "grams");
    // Repeated foodIds are merged into their first entry by adding grams, so menu items A 100, B
    // 50, A 30 give [A 130, B 50]. The name and composition come from that first entry.
    auto it =
        std::find_if(foods.begin(), foods.end(), [&](const MenuFood& f) { return f.id == id; });
    if (it != foods.end()) {
      it->grams += grams;
      continue;
    }
    // A food found in neither source keeps an empty name and a null per100g.
    MenuFood food{id, "", nullptr, grams};
    if (const auto g = given.find(id); g != given.end()) {
      food.name = g->second.name;
      food.per100g = &g->second.per100g;
    } else if (const menu::FoodComposition* held = state.compositions.Find(id)) {
      food.name = held->name;
      food.per100g = &held->per100g;
    }
    foods.push_back(std::move(food));
  }
  // visit runs while given is still alive and the lock is still held, which both kinds of pointer
  // in foods depend on.
  return visit(foods);
}

// ---- writing ----

json BalanceJson(const Balance& b, const NutrientValues& minima) {
  // Writes one row per balance row. When a minimum is given and the final amount is known, the row
  // also records whether that minimum is reached.
  json rows = json::array();
  json short_of = json::array();
  for (const BalanceRow& row : b.rows) {
    json r = {{"code", row.code},
              {"name", nutrients::GetNutrient(row.code).name},
              {"proportion", Number(row.proportion)},
              {"limiting", row.limiting}};
    PutOptional(r, "current", row.current);
    PutOptional(r, "final", row.final_amount);
    PutOptional(r, "supplement", row.supplement);
    if (const auto min = minima.Get(row.code)) {
      r["minimum"] = Number(*min);
      if (row.final_amount) {
        // The minimum counts as reached within 0.5. With a minimum of 100, a final amount of 99.6
        // gives 100.1 and reaches it. A final amount of 99.4 gives 99.9, so the row is short by
        // 0.6 and its code is listed in shortOfMinimum.
        const bool reaches = *row.final_amount + 0.5 >= *min;
        r["reachesMinimum"] = reaches;
        if (!reaches) {
          r["shortBy"] = Number(*min - *row.final_amount);
          short_of.push_back(row.code);
        }
      }
    }
    rows.push_back(std::move(r));
  }
  json out = {{"species", b.species},
              {"rows", rows},
              {"missing", Views(b.missing)},
              {"shortOfMinimum", short_of},
              {"validated", false}};
  PutOptional(out, "lysineFinal", b.lysine_final);
  // When amino acids are missing, the answer is a sentence naming them in lowercase and joined
  // with ", ". Formula items are produced only when nothing is missing.
  if (!b.missing.empty()) {
    std::string names;
    for (std::string_view code : b.missing) {
      std::string name(nutrients::GetNutrient(code).name);
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      names += (names.empty() ? "" : ", ") + name;
    }
    out["missingText"] = "Sem dado de " + names + " no cardápio: não dá para calcular a proporção.";
  } else {
    json items = json::array();
    for (const BalanceRow& row : b.rows) {
      // Only rows whose supplement exceeds 0.5 become formula items; the quantity is rounded by
      // RoundDose and given in mg.
      if (*row.supplement > 0.5) {
        items.push_back({{"code", row.code},
                         {"name", std::string(nutrients::GetNutrient(row.code).name) +
                                      " (manipulado, proporção ideal)"},
                         {"quantity", Number(RoundDose(*row.supplement))},
                         {"unit", "mg"}});
      }
    }
    out["formulaItems"] = items;
  }
  return out;
}

json IdealProteinBalanceCall(const json& a) {
  const Balance b =
      IdealProteinBalance(RequiredString(a, "species"), ReadMap(Find(a, "amounts"), "amounts"));
  // minima is optional. Without it the map is empty, and no row gets minimum, reachesMinimum or
  // shortBy.
  return BalanceJson(b, ReadMap(Find(a, "minima"), "minima"));
}

json ProteinCheckCall(const json& a) {
  const auto check = CheckProtein(RequiredString(a, "species"), RequiredNumber(a, "proteinPct"));
  // Returns null when CheckProtein has no result for the species and percentage.
  if (!check) return nullptr;
  return {{"low", check->low}, {"near", check->near}, {"min", Number(check->min)}};
}

json SolveAdjustmentCall(const json& a) {
  const std::string code = RequiredString(a, "code");
  // The code is resolved first, before any other argument is read. Its nutrient is needed later
  // for the mineral warning.
  const nutrients::Nutrient& nutrient = nutrients::GetNutrient(code);
  const NutrientValues totals = ReadMap(Find(a, "totals"), "totals");
  const NutrientValues food = ReadFood(a);
  const std::vector<double> lines = ReadNumbers(a, "lines");
  SolverInput in;
  // A nutrient that is absent from totals counts as 0, and the food's own value stays optional. A
  // missing target becomes NaN.
  in.total = totals.Get(code).value_or(0);
  in.energy_kcal = RequiredNumber(a, "energyKcal");
  in.food_value = food.Get(code);
  in.food_kcal = menu::FoodKcalPer100g(food, ReadAtwaterArg(a));
  in.target = OptionalNumber(a, "targetPer1000kcal").value_or(NAN);
  // The grams already in the menu are the sum of lines, so lines [40, 60] give grams_in_menu 100.
  for (double g : lines) in.grams_in_menu += g;
  const SolverResult r = Solve(in);
  json out = {{"ok", r.ok}};
  if (r.ok) {
    out["addGrams"] = Number(r.add_grams);
    out["resultPer1000kcal"] = Number(r.result_per_1000kcal);
    if (!lines.empty()) {
      // The solved change is spread over the given lines. For a removal, remainingGrams is the
      // menu total plus the negative change, e.g. 100 + (-30) = 70.
      const Spread s = SpreadChange(lines, r.add_grams);
      out["lines"] = json::array();
      for (double g : s.lines) out["lines"].push_back(Number(g));
      if (r.add_grams < 0) out["remainingGrams"] = Number(in.grams_in_menu + r.add_grams);
    }
  } else {
    out["reason"] = r.reason;
    out["message"] = r.message;
  }
  // Checked whether or not the solve succeeded. A NaN target never compares greater, so a missing
  // target never sets the flag.
  if (const auto max = OptionalNumber(a, "maxPer1000kcal"); max && in.target > *max) {
    out["targetAboveMax"] = true;
  }
  // Warns only for foods of kind "suplemento" when the adjusted nutrient is in the "minerais"
  // group and is not calcio.
  if (OptionalString(a, "foodKind").value_or("") == "suplemento" && nutrient.group == "minerais" &&
      code != "calcio") {
    out["warning"] =
        "Suplemento mineral: calcule a quantidade pelo cálcio, que é o elemento "
        "principal dele. Ajustar pelo " +
        std::string(nutrient.name) +
        " muda também todos os outros minerais e pode desajustar a dieta.";
  }
  return out;
}

json SpreadChangeCall(const json& a) {
  const std::vector<double> lines = ReadNumbers(a, "lines");
  // A missing deltaGrams reaches SpreadChange as NaN. complete is true only when the shortfall is
  // exactly zero.
  const Spread s = SpreadChange(lines, OptionalNumber(a, "deltaGrams").value_or(NAN));
  json out = {{"lines", json::array()},
              {"appliedGrams", Number(s.applied)},
              {"shortGrams", Number(s.shortfall)},
              {"complete", s.shortfall == 0}};
  for (double g : s.lines) out["lines"].push_back(Number(g));
  return out;
}

json PreviewCall(const json& a) {
  const NutrientValues totals = ReadMap(Find(a, "totals"), "totals");
  const NutrientValues food = ReadFood(a);
  const double energy = RequiredNumber(a, "energyKcal");
  const double delta = OptionalNumber(a, "deltaGrams").value_or(NAN);
  // The change of grams must be finite; a missing one becomes NaN and is rejected here.
  if (!std::isfinite(delta)) throw CalculationInputError("Informe os gramas.");
  const double k = menu::FoodKcalPer100g(food, ReadAtwaterArg(a));
  // New energy = old energy + grams × kcal per 100 g / 100. With 1000 kcal, 50 g added and 400
  // kcal/100 g, that is 1200.
  const double e = energy + delta * k / 100;
  // Gives a code's total after the change, per 1000 kcal of the new energy. If the food lacks the
  // code, there is no value unless delta is 0, in which case the current total is kept. Example:
  // calcio 800 in totals, 200 per 100 g in the food and 50 g added gives 900; 900 × 1000 / 1200 =
  // 750. When the new energy is not positive, the result is 0.
  const auto value = [&](const std::string& code) -> std::optional<double> {
    const auto v = food.Get(code);
    if (!v && delta != 0) return std::nullopt;
    const double total = totals.Get(code).value_or(0) + delta * v.value_or(0) / 100;
    return e > 0 ? total * 1000 / e : 0;
  };
  json values = json::object();
  for (const json& c : RequiredArray(a, "codes")) {
    const std::string code = c.get<std::string>();
    // Each requested code must pass RequireCode before its value is computed.
    RequireCode(code);
    const auto v = value(code);
    values[code] = v ? Number(*v) : json(nullptr);
  }
  json out = {{"energyKcal", Number(e)}, {"values", values}};
  if (Find(a, "targets")) {
    json rows = json::array();
    int reached = 0;
    const std::vector<Target> targets = ReadTargets(a);
    // Statuses are decided in this order: no value, above the maximum, at the target, below.
    // Because the maximum is checked first, a value over its maximum is never counted as reached.
    // A value within a relative 1e-6 under its target counts as reached. A NaN target never
    // compares true, so that row falls to "abaixo".
    for (const Target& t : targets) {
      const auto v = value(t.code);
      std::string_view status;
      if (!v) {
        status = "sem_dado";
      } else if (t.max && *v > *t.max) {
        status = "acima_maximo";
      } else if (*v >= t.target * (1 - 0.000001)) {
        status = "na_meta";
        ++reached;
      } else {
        status = "abaixo";
      }
      // The value before the change uses the old energy; it is 0 when that energy is not positive.
      const double before = energy > 0 ? totals.Get(t.code).value_or(0) * 1000 / energy : 0;
      json row = {{"code", t.code},
                  {"beforePer1000kcal", Number(before)},
                  {"targetPer1000kcal", Number(t.target)},
                  {"status", status}};
      PutOptional(row, "afterPer1000kcal", v);
      PutOptional(row, "maxPer1000kcal", t.max);
      rows.push_back(std::move(row));
    }
    out["rows"] = rows;
    out["reached"] = reached;
    // total is the number of targets read, and reached counts those with status na_meta.
    out["total"] = targets.size();
  }
  return out;
}

json MultiJson(const MultiResult& r) {
  json rows = json::array();
  for (const MultiRow& row : r.rows) {
    json j = {{"code", row.code},
              {"beforePer1000kcal", Number(row.before)},
              {"targetPer1000kcal", Number(row.target)},
              {"status", row.status}};
    PutOptional(j, "afterPer1000kcal", row.after);
    PutOptional(j, "maxPer1000kcal", row.max);
    rows.push_back(std::move(j));
  }
  return {{"addGrams", Number(r.add_grams)},
          {"addedKcal", Number(r.added_kcal)},
          {"reached", r.reached},
          {"rows", rows}};
}

json SolveMultiCall(const json& a) {
  // The food is read once and used both as the composition and for its kcal per 100 g.
  const NutrientValues food = ReadFood(a);
  return MultiJson(SolveMulti(ReadMap(Find(a, "totals"), "totals"), RequiredNumber(a, "energyKcal"),
                              food, menu::FoodKcalPer100g(food, ReadAtwaterArg(a)),
                              ReadTargets(a)));
}

json RankByNutrientCall(const json& a) {
  const std::string code = RequiredString(a, "code");
  // The code is checked before the menu is read.
  RequireCode(code);
  return WithMenuFoods(a, [&](const std::vector<MenuFood>& foods) {
    std::vector<std::pair<const MenuFood*, std::optional<double>>> ranked;
    ranked.reserve(foods.size());
    for (const MenuFood& f : foods) {
      ranked.emplace_back(&f, f.per100g ? f.per100g->Get(code) : std::nullopt);
    }
    // Foods that have a value for the code come first, in descending order of value. Foods with no
    // value or no composition follow. The stable sort keeps menu order among equal entries.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) {
      if (x.second.has_value() != y.second.has_value()) return x.second.has_value();
      return x.second && *x.second > *y.second;
    });
    json out = json::array();
    for (const auto& [food, value] : ranked) {
      json j = {{"foodId", food->id}, {"name", food->name}, {"gramsInMenu", Number(food->grams)}};
      PutOptional(j, "valuePer100g", value);
      out.push_back(std::move(j));
    }
    return out;
  });
}

json RankForTargetsCall(const json& a) {
  const NutrientValues totals = ReadMap(Find(a, "totals"), "totals");
  const double energy = RequiredNumber(a, "energyKcal");
  const menu::Atwater atwater = ReadAtwaterArg(a);
  const std::vector<Target> targets = ReadTargets(a);
  // Each distinct food of the menu is solved against the same totals, energy and targets.
  return WithMenuFoods(a, [&](const std::vector<MenuFood>& foods) {
    struct Option {
      const MenuFood* food;
      MultiResult result;
    };
    std::vector<Option> options;
    // none outlives the loop iterations, so the reference per100g stays valid while SolveMulti
    // runs for a food with no composition.
    const NutrientValues none;
    for (const MenuFood& f : foods) {
      const NutrientValues& per100g = f.per100g ? *f.per100g : none;
      options.push_back({&f, SolveMulti(totals, energy, per100g,
                                        menu::FoodKcalPer100g(per100g, atwater), targets)});
    }
    // More targets reached ranks first. Ties go to the smaller add_grams, so a removal sorts
    // before any addition. The stable sort keeps menu order when both values are equal.
    std::stable_sort(options.begin(), options.end(), [](const Option& x, const Option& y) {
      if (x.result.reached != y.result.reached) return x.result.reached > y.result.reached;
      return x.result.add_grams < y.result.add_grams;
    });
    json out = json::array();
    for (const Option& o : options) {
      json j = MultiJson(o.result);
      j["foodId"] = o.food->id;
      j["name"] = o.food->name;
      j["gramsInMenu"] = Number(o.food->grams);
      // total is the number of targets, written on every option.
      j["total"] = targets.size();
      out.push_back(std::move(j));
    }
    return out;
  });
}

// The nutrient that sets the quantity in the several-nutrients panel, with
// each choice's change of grams.
json SuggestQuantityCall(const json& a) {
  // Solves each target on its own and also solves all of them together. Choice order: calcio, if
  // it solves and keeps every maximum; otherwise the target with the smallest absolute change;
  // otherwise the several-nutrients result.
  const NutrientValues totals = ReadMap(Find(a, "totals"), "totals");
  const NutrientValues food = ReadFood(a);
  const double energy = RequiredNumber(a, "energyKcal");
  const double k = menu::FoodKcalPer100g(food, ReadAtwaterArg(a));
  const double g0 = OptionalNumber(a, "gramsInMenu").value_or(0);
  const std::vector<Target> targets = ReadTargets(a);
  const MultiResult multi = SolveMulti(totals, energy, food, k, targets);
  // Whether a change keeps every target at or under its maximum.
  const auto within_max = [&](double x) {
    // Targets are skipped when the food lacks the code, when they have no maximum, or when the new
    // energy is not positive. A target fails only if it goes more than a relative 1e-6 above its
    // maximum.
    const double e = energy + x * k / 100;
    for (const Target& t : targets) {
      const auto v = food.Get(t.code);
      if (!v || !t.max || !(e > 0)) continue;
      const double after = (totals.Get(t.code).value_or(0) + x * *v / 100) * 1000 / e;
      if (after > *t.max * (1 + 0.000001)) return false;
    }
    return true;
  };
  json choices = json::array();
  std::string by;
  double change = 0;
  std::optional<double> fewest;
  std::string fewest_code;
  for (const Target& t : targets) {
    SolverInput in{totals.Get(t.code).value_or(0), energy, food.Get(t.code), k, t.target, g0};
    const SolverResult r = Solve(in);
    const std::string label = std::string(nutrients::GetNutrient(t.code).name) +
                              (t.code == "calcio" ? " (recomendado para suplemento mineral)" : "");
    choices.push_back({{"by", t.code},
                       {"label", label},
                       {"ok", r.ok},
                       {"changeGrams", Number(r.ok ? r.add_grams : 0)}});
    // by.empty() lets only the first calcio target that qualifies set the choice.
    if (r.ok && t.code == "calcio" && by.empty() && within_max(r.add_grams)) {
      by = t.code;
      change = r.add_grams;
    }
    // The strict < keeps the earlier target among equal absolute changes. For example, -5 g for
    // fosforo beats +8 g for zinco.
    if (r.ok && (!fewest || std::fabs(r.add_grams) < std::fabs(*fewest))) {
      fewest = r.add_grams;
      fewest_code = t.code;
    }
  }
  // The several-nutrients choice is always listed last and always marked ok.
  choices.push_back({{"by", "multi"},
                     {"label", "Que leva mais nutrientes à meta"},
                     {"ok", true},
                     {"changeGrams", Number(multi.add_grams)}});
  if (by.empty() && fewest) {
    by = fewest_code;
    change = *fewest;
  }
  if (by.empty()) {
    by = "multi";
    change = multi.add_grams;
  }
  return {{"by", by}, {"changeGrams", Number(change)}, {"choices", choices}};
}

json DoseReadingJson(const DoseReading& r) {
  json out = {{"how", r.how}, {"ambiguous", r.ambiguous}, {"message", r.message}};
  PutOptional(out, "value", r.value);
  PutOptional(out, "alternative", r.alternative);
  return out;
}

// ---- the formula ----

FormulaSettings ReadSettings(const json& a) {
  FormulaSettings s;
  // settings is optional. Each dose text is kept as given, a numeric dose is kept as its JSON
  // text, and doses of any other type are skipped. Object entries are read in the order nlohmann's
  // object iterates, which is sorted by key.
  if (const json* pcts = Find(a, "settings")) {
    if (!pcts->is_object()) Malformed("settings", "expected the menu's supplement_pcts");
    if (const json* doses = Find(*pcts, "doses")) {
      if (!doses->is_object()) Malformed("settings.doses", "expected an object code -> text");
      for (const auto& item : doses->items()) {
        if (item.value().is_string()) {
          s.doses.emplace_back(item.key(), item.value().get<std::string>());
        } else if (item.value().is_number()) {
          s.doses.emplace_back(item.key(), item.value().dump());
        }
      }
    }
    s.equimolar = OptionalBool(*pcts, "equimolar");
  }
  if (const json* used = Find(a, "used")) {
    // used must map each code to a boolean. Any other value is reported as Malformed.
    if (!used->is_object()) Malformed("used", "expected an object code -> boolean");
    for (const auto& item : used->items()) {
      if (!item.value().is_boolean()) Malformed("used", "expected booleans");
      s.used.emplace_back(item.key(), item.value().get<bool>());
    }
  }
  if (const json* excluded = Find(a, "excluded")) {
    if (!excluded->is_array()) Malformed("excluded", "expected a list of codes");
    for (const json& c : *excluded) s.excluded.push_back(c.get<std::string>());
  }
  s.protein_low = OptionalBool(a, "proteinLow");
  return s;
}

json FormulaCall(const json& a) {
  std::vector<TableRow> rows;
  std::map<std::string, std::pair<std::string, std::string>> names;
  for (const json& r : RequiredArray(a, "rows")) {
    if (!r.is_object()) Malformed("rows", "expected nutrient table rows");
    TableRow row;
    row.code = RequiredString(r, "code");
    RequireCode(row.code);
    // Any status other than "abaixo", including a missing one, becomes empty.
    const std::string status = OptionalString(r, "status").value_or("");
    row.status = status == "abaixo" ? std::string_view("abaixo") : std::string_view("");
    row.menu_per_day = OptionalNumber(r, "menuPerDay");
    row.max_per_day = OptionalNumber(r, "maxPerDay");
    row.target_per_day = OptionalNumber(r, "targetPerDay");
    row.supplement_per_day = OptionalNumber(r, "supplementPerDay");
    row.pct = OptionalNumber(r, "pct");
    row.target_above_max = OptionalBool(r, "aboveMax");
    rows.push_back(std::move(row));
  }
  const FormulaSettings settings = ReadSettings(a);
  const std::string species_code = RequiredString(a, "species");
  // species is read twice: as raw text for IdealProteinBalance and as a parsed code for
  // BuildFormula. An unknown species is rejected there.
  const Species species = RequiredCode<Species>(a, "species", ParseSpecies);
  const menu::Stage stage = RequiredCode<menu::Stage>(a, "lifeStage", menu::ParseStage);
  std::optional<Balance> amino;
  // The amino-acid balance is computed only when aminoPerDay is given; otherwise BuildFormula
  // receives no balance.
  if (const json* per_day = Find(a, "aminoPerDay")) {
    amino = IdealProteinBalance(species_code, ReadMap(per_day, "aminoPerDay"));
  }
  const Formula f = BuildFormula(rows, settings, amino, species, stage);

  json out_rows = json::array();
  for (const FormulaRow& r : f.rows) {
    const nutrients::Nutrient& n = nutrients::GetNutrient(r.code);
    json j = {{"code", r.code},
              {"name", n.name},
              {"unit", n.unit},
              {"supplementPerDay", Number(r.supplement_per_day)},
              {"computedDose", Number(r.computed_dose)},
              {"typedDose", DoseReadingJson(r.typed)},
              {"dose", Number(r.dose)},
              {"typedInForce", r.typed_in_force},
              {"used", r.used},
              {"coveredByAmino", r.covered_by_balance},
              {"totalPerDay", Number(r.total_per_day)},
              {"aboveMax", r.above_max},
              {"targetAboveMax", r.target_above_max}};
    PutOptional(j, "maxPerDay", r.max_per_day);
    out_rows.push_back(std::move(j));
  }
  json items = json::array();
  for (const FormulaItem& item : f.items) {
    // administration is always written empty and formula is always 1.
    items.push_back({{"code", item.code},
                     {"name", item.name},
                     {"quantity", Number(item.quantity)},
                     {"unit", item.unit},
                     {"administration", ""},
                     {"formula", 1},
                     {"amino", item.amino},
                     {"aboveMax", item.above_max}});
  }
  json ratios = json::array();
  for (const RatioAfter& r : f.ratios) {
    json j = {{"key", r.key}, {"label", r.label}, {"shown", r.shown}};
    PutOptional(j, "before", r.before);
    PutOptional(j, "after", r.after);
    if (r.status) j["status"] = *r.status;
    ratios.push_back(std::move(j));
  }
  json snapshot_rows = json::array();
  for (const SnapshotRow& s : f.snapshot) {
    const nutrients::Nutrient& n = nutrients::GetNutrient(s.code);
    json j = {{"code", s.code}, {"name", n.name}, {"unit", n.unit}};
    // In the snapshot, a missing diet or maximum value is written as an explicit null.
    j["diet"] = s.diet ? Number(*s.diet) : json(nullptr);
    j["max"] = s.max ? Number(*s.max) : json(nullptr);
    snapshot_rows.push_back(std::move(j));
  }
  // The snapshot carries version 1. menuId and at are copied into it only when they are given.
  json snapshot = {{"v", 1}, {"rows", snapshot_rows}};
  if (const auto menu_id = OptionalString(a, "menuId")) snapshot["menuId"] = *menu_id;
  if (const auto at = OptionalString(a, "at")) snapshot["at"] = *at;
  // needsConfirmation is true exactly when the aboveMax list is not empty. The button title is
  // chosen by can_prescribe, and validated is always false.
  json out = {{"rows", out_rows},
              {"items", items},
              {"ratios", ratios},
              {"snapshot", snapshot},
              {"aboveMax", Strings(f.above_max)},
              {"needsConfirmation", !f.above_max.empty()},
              {"canPrescribe", f.can_prescribe},
              {"buttonTitle", f.can_prescribe
                                  ? "Novo receituário com o que está na coluna \"Suplementar\" (o "
                                    "cardápio é salvo antes)"
                                  : "Nada a suplementar com essas %"},
              {"missing", f.missing},
              {"validated", false}};
  if (!f.above_max_warning.empty()) out["aboveMaxWarning"] = f.above_max_warning;
  if (!f.missing_text.empty()) out["missingText"] = f.missing_text;
  return out;
}

}  // namespace

const CallTable& SupplementCalls() {
  // Built once on the first call and never deleted. Names ending in "?" are the arguments each
  // handler reads as optional. For solveAdjustment and its neighbours, per100g and foodId are
  // alternatives, not both required.
  static const CallTable* const kTable = new CallTable{
      "supplement",
      {
          {"idealProteinBalance", {"species", "amounts", "minima?"}, IdealProteinBalanceCall},
          {"proteinCheck", {"species", "proteinPct"}, ProteinCheckCall},
          {"solveAdjustment",
           {"totals", "energyKcal", "code", "targetPer1000kcal", "maxPer1000kcal?", "per100g",
            "foodId", "atwater?", "lines?", "foodKind?"},
           SolveAdjustmentCall},
          {"spreadChange", {"lines", "deltaGrams"}, SpreadChangeCall},
          {"previewQuantityChange",
           {"totals", "energyKcal", "per100g", "foodId", "atwater?", "codes", "deltaGrams",
            "targets?"},
           PreviewCall},
          {"solveMultiTarget",
           {"totals", "energyKcal", "per100g", "foodId", "atwater?", "targets"},
           SolveMultiCall},
          {"rankFoodsByNutrient", {"menu", "code", "compositions?"}, RankByNutrientCall},
          {"rankFoodsForTargets",
           {"totals", "energyKcal", "menu", "targets", "atwater?", "compositions?"},
           RankForTargetsCall},
          {"suggestQuantity",
           {"totals", "energyKcal", "per100g", "foodId", "atwater?", "gramsInMenu?", "targets"},
           SuggestQuantityCall},
          {"roundDose",
           {"value"},
           [](const json& a) -> json { return Number(RoundDose(RequiredNumber(a, "value"))); }},
          {"readDose",
           {"text"},
           [](const json& a) -> json {
             return DoseReadingJson(ReadDose(RequiredString(a, "text")));
           }},
          {"readPercentage",
           {"text"},
           [](const json& a) -> json {
             const auto v = ReadPercentage(RequiredString(a, "text"));
             return v ? Number(*v) : json(nullptr);
           }},
          {"supplementFormula",
           {"rows", "species", "lifeStage", "settings?", "used?", "excluded?", "proteinLow?",
            "aminoPerDay?", "menuId?", "at?"},
           FormulaCall},
      }};
  return *kTable;
}

}  // namespace zelvana::dispatch
