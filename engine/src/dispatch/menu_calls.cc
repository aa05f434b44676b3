// The menu module's calls: the compositions the engine holds and the menu
// computation (composition, portion, energy split, water, ratios, urine pH,
// ration-only comparison, purines, cost).
#include "dispatch/call_table.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/diet_state.h"
#include "dispatch/json_args.h"
#include "zelvana/menu.h"
#include "zelvana/numerics.h"

namespace zelvana::dispatch {
namespace {

using nlohmann::json;

using menu::NutrientValues;

// Converts JSON call arguments into the menu module's inputs, runs the menu computations, and
// turns their results back into JSON objects. The table at the end pairs each call name and its
// argument names with a handler. The readers report badly shaped input through Malformed, naming
// the offending key. Calls that need food compositions use a temporary store built from inline
// "compositions" or, failing that, the engine's held store under its mutex; loadCompositions and
// dropCompositions change that held store. Several handlers answer JSON null when the computation
// yields nothing.
menu::Atwater ReadAtwater(const json& args, std::string_view key = "atwater") {
  const auto code = OptionalString(args, key);
  // An absent key is no error: the modified factors are the default.
  if (!code) {
    return menu::Atwater::kModified;
  }
  // A code that is present but not recognised by ParseAtwater is reported under the same key, with
  // the code quoted.
  const auto atwater = menu::ParseAtwater(*code);
  if (!atwater) {
    Malformed(key, "unknown code \"" + *code + "\"");
  }
  return *atwater;
}

// A map code -> amount. Null values are no data.
NutrientValues ReadValues(const json* object, std::string_view where) {
  NutrientValues values;
  // An absent object (Find returned nullptr) gives an empty map, so callers can pass a Find result
  // straight in.
  if (object == nullptr) {
    return values;
  }
  if (!object->is_object()) {
    Malformed(where, "expected an object of amounts");
  }
  for (const auto& item : object->items()) {
    // A null amount is skipped, so that code stays absent rather than becoming zero.
    if (item.value().is_null()) {
      continue;
    }
    // Every other amount goes through ReadNumber, which reports errors under `where`.
    values.Set(item.key(), *ReadNumber(&item.value(), where));
  }
  return values;
}

// The id comes from the food's own "id" and falls back to `fallback_id`. With the list form the
// fallback is empty, so each listed food must carry an id.
menu::FoodComposition ReadComposition(const json& food, std::string_view fallback_id) {
  if (!food.is_object()) {
    Malformed("compositions", "expected objects");
  }
  menu::FoodComposition composition;
  composition.id = OptionalString(food, "id").value_or(std::string(fallback_id));
  if (composition.id.empty()) {
    Malformed("compositions", "a food without id");
  }
  // The name is optional; the amounts come from "per100g", and an absent "per100g" gives an empty
  // map.
  composition.name = OptionalString(food, "name").value_or("");
  composition.per100g = ReadValues(Find(food, "per100g"), "per100g");
  return composition;
}

// Compositions as a map food id -> {id, name, per100g} or as a list.
void ReadCompositions(const json& value, menu::CompositionStore& store) {
  // In the map form the key is only the fallback: an "id" inside the food takes precedence.
  if (value.is_object()) {
    for (const auto& item : value.items()) {
      store.Put(ReadComposition(item.value(), item.key()));
    }
  } else if (value.is_array()) {
    for (const json& food : value) {
      store.Put(ReadComposition(food, ""));
    }
  } else {
    Malformed("compositions", "expected an object or a list");
  }
}

menu::Menu ReadMenu(const json& args) {
  // The menu must sit under "menu" as an object, with a required patientId and items list.
  const json* m = Find(args, "menu");
  if (m == nullptr || !m->is_object()) {
    Malformed("menu", "expected an object");
  }
  menu::Menu result;
  result.id = OptionalString(*m, "id").value_or("");
  result.patient_id = RequiredString(*m, "patientId");
  for (const json& item : RequiredArray(*m, "items")) {
    if (!item.is_object()) {
      Malformed("menu.items", "expected objects");
    }
    // Each item needs a foodId and a gram amount; the items keep their order.
    result.items.push_back({RequiredString(item, "foodId"), RequiredNumber(item, "grams")});
  }
  return result;
}

std::optional<menu::PercentRange> ReadRange(const json* value, std::string_view where) {
  // An absent range gives no range at all, while a present one must be an object whose min and max
  // are each read through ReadNumber.
  if (value == nullptr) {
    return std::nullopt;
  }
  if (!value->is_object()) {
    Malformed(where, "expected {min, max}");
  }
  return menu::PercentRange{ReadNumber(Find(*value, "min"), where),
                            ReadNumber(Find(*value, "max"), where)};
}

// Builds a range from two flat numeric columns. It gives no range only when both are absent; one
// column alone gives a half-open range. For example, protein_pct_min 20 with no max gives {20,
// none}.
std::optional<menu::PercentRange> PathologyRange(const json& p, const char* min_key,
                                                 const char* max_key) {
  const auto min = OptionalNumber(p, min_key);
  const auto max = OptionalNumber(p, max_key);
  if (!min && !max) {
    return std::nullopt;
  }
  return menu::PercentRange{min, max};
}

// ---- writing results ----

json ValuesJson(const NutrientValues& values) {
  json out = json::object();
  values.ForEach([&](std::string_view code, double value) { out[code] = Number(value); });
  return out;
}

// The composition is always marked validated false; the mineral matter is nested as its own
// object.
json CompositionJson(const menu::MenuComposition& c) {
  json out = {{"patientId", c.patient_id},
              {"menuId", c.menu_id},
              {"totalGrams", Number(c.total_grams)},
              {"totals", ValuesJson(c.totals)},
              {"energyKcal", Number(c.energy_kcal)},
              {"atwater", menu::AtwaterCode(c.atwater)},
              {"dryMatterGrams", Number(c.dry_matter_grams)},
              {"hasMoisture", c.has_moisture},
              {"per1000kcal", ValuesJson(c.per1000kcal)},
              {"dryMatterPercent", ValuesJson(c.dry_matter_percent)},
              {"per100gAsFed", ValuesJson(c.per100g_as_fed)},
              {"per100gDryMatter", ValuesJson(c.per100g_dry_matter)},
              {"missingFoods", Strings(c.missing_foods)},
              {"foodsWithoutMoisture", Strings(c.foods_without_moisture)},
              {"validated", false}};
  const menu::MineralMatter& ash = c.mineral_matter;
  json mineral = {{"ok", ash.ok}, {"noData", Strings(ash.no_data)}};
  // The grams, method and lists are added only when the mineral matter is ok; otherwise only ok
  // and noData are written.
  if (ash.ok) {
    mineral["grams"] = Number(ash.grams);
    mineral["method"] = "cadastro_ou_diferenca";
    mineral["negative"] = Strings(ash.negative);
    mineral["approximate"] = Strings(ash.approximate);
    mineral["validated"] = false;
  }
  out["mineralMatter"] = mineral;
  PutOptional(out, "fiberWithoutSplitGrams", c.fiber_without_split_grams);
  PutOptional(out, "kcalPer100g", c.kcal_per_100g);
  PutOptional(out, "dryMatterShare", c.dry_matter_share);
  return out;
}

json PortionJson(const menu::Portion& p) {
  // Mode is "fixa" for a fixed portion and "meta" otherwise; the numbers are written as they come.
  return {{"mode", p.fixed ? "fixa" : "meta"},
          {"scale", Number(p.scale)},
          {"gramsPerDay", Number(p.grams_per_day)},
          {"gramsPerMeal", Number(p.grams_per_meal)},
          {"kcalPerDay", Number(p.kcal_per_day)}};
}

json RangeJson(const menu::RatioRange& r) {
  json out = {{"min", Number(r.min)},           {"max", Number(r.max)},
              {"target", Number(r.target)},     {"source", r.source},
              {"suggestion", r.suggestion},     {"validated", r.validated},
              {"text", menu::RatioRangeText(r)}};
  return out;
}

json RatioJson(const menu::Ratio& r) {
  json out = {{"key", r.key},
              {"label", r.label},
              {"numerator", r.numerator},
              {"denominator", r.denominator}};
  // A ratio with a value gets value and text. Without a value, reason and missing are
  // dereferenced, so such a Ratio must carry both.
  if (r.value) {
    out["value"] = Number(*r.value);
    out["text"] = menu::RatioValueText(*r.value);
  } else {
    out["reason"] = *r.reason;
    out["missing"] = *r.missing;
    out["text"] = menu::RatioMissingText(r);
    out["hint"] = menu::RatioMissingHint(r);
  }
  if (r.range) {
    out["range"] = RangeJson(*r.range);
  }
  // Any status other than "ok" also writes outOfRange from *r.range, so such a status needs a
  // range.
  if (r.status) {
    out["status"] = *r.status;
    if (*r.status != "ok") {
      out["outOfRange"] = menu::RatioOutOfRangeText(*r.range);
    }
  }
  return out;
}

// The compositions a menu call uses: the ones given inline, else the store.
template <class F>
json WithCompositions(const json& args, F&& compute) {
  // Inline compositions build a fresh store for this call alone: the held store is neither read
  // nor locked.
  if (const json* inline_compositions = Find(args, "compositions")) {
    menu::CompositionStore store;
    ReadCompositions(*inline_compositions, store);
    return compute(store);
  }
  // The lock is held for the whole computation, so loadCompositions and dropCompositions cannot
  // change the store halfway through it.
  DietState& state = HeldDietState();
  std::lock_guard lock(state.mutex);
  return compute(state.compositions);
}

// ---- handlers ----

json LoadCompositionsCall(const json& a) {
  const json* value = Find(a, "compositions");
  if (value == nullptr) {
    Malformed("compositions", "required");
  }
  menu::CompositionStore incoming;
  ReadCompositions(*value, incoming);  // read everything before touching the store
  DietState& state = HeldDietState();
  std::lock_guard lock(state.mutex);
  // A second pass over the same JSON recovers each food's id the way ReadComposition resolved it:
  // the "id" field, else the map key. This lets each food be looked up in `incoming` and copied
  // into the held store.
  if (value->is_object()) {
    for (const auto& item : value->items()) {
      state.compositions.Put(
          *incoming.Find(OptionalString(item.value(), "id").value_or(item.key())));
    }
  } else {
    // In the list form every food must name an id. This already held in ReadComposition, whose
    // fallback here is empty.
    for (const json& food : *value) {
      state.compositions.Put(*incoming.Find(RequiredString(food, "id")));
    }
  }
  // The answer is the held store's size after the merge.
  return {{"size", state.compositions.size()}};
}

json DropCompositionsCall(const json& a) {
  DietState& state = HeldDietState();
  std::lock_guard lock(state.mutex);
  const json* ids = Find(a, "ids");
  // Without ids the whole store is cleared.
  if (ids == nullptr) {
    state.compositions.Clear();
  } else {
    // Otherwise ids must be a list; entries that are not strings are skipped without error.
    if (!ids->is_array()) {
      Malformed("ids", "expected a list");
    }
    for (const json& id : *ids) {
      if (id.is_string()) {
        state.compositions.Drop(id.get<std::string>());
      }
    }
  }
  return {{"size", state.compositions.size()}};
}

json ComposeMenuCall(const json& a) {
  // patientId is read at the top level as well as inside the menu, and both reach ComposeMenu.
  const std::string patient = RequiredString(a, "patientId");
  const menu::Menu m = ReadMenu(a);
  const menu::Atwater atwater = ReadAtwater(a);
  return WithCompositions(a, [&](const menu::CompositionStore& store) {
    return CompositionJson(menu::ComposeMenu(patient, m, store, atwater));
  });
}

json ProductCompositionCall(const json& a) {
  const std::string patient = RequiredString(a, "patientId");
  const menu::Menu m = ReadMenu(a);
  const menu::Atwater atwater = ReadAtwater(a);
  return WithCompositions(a, [&](const menu::CompositionStore& store) {
    // The menu is composed in full, and only the product composition derived from it is returned.
    return ValuesJson(menu::ProductComposition(menu::ComposeMenu(patient, m, store, atwater)));
  });
}

json FoodKcalCall(const json& a) {
  const menu::Atwater atwater = ReadAtwater(a);
  const auto grams = OptionalNumber(a, "grams");
  auto result = [&](const NutrientValues& per100g) -> json {
    const double kcal = menu::FoodKcalPer100g(per100g, atwater);
    json out = {{"kcalPer100g", Number(kcal)}};
    if (grams) {
      // kcal scales the per-100 g energy by grams / 100: for example, 250 g of a food at 120
      // kcal/100 g gives 2.5 × 120 = 300 kcal.
      out["kcal"] = Number(*grams / 100 * kcal);
    }
    return out;
  };
  // Inline amounts take precedence; foodId is required only when per100g is absent.
  if (const json* per100g = Find(a, "per100g")) {
    return result(ReadValues(per100g, "per100g"));
  }
  DietState& state = HeldDietState();
  std::lock_guard lock(state.mutex);
  const menu::FoodComposition* food = state.compositions.Find(RequiredString(a, "foodId"));
  if (food == nullptr) {
    // A foodId not in the held store gives null rather than an error.
    return nullptr;
  }
  return result(food->per100g);
}

json MenuPortionCall(const json& a) {
  // DailyPortion gets an absent mealsPerDay as NaN, while portionGrams and targetKcal stay
  // optional; when it gives no portion the answer is null.
  const auto portion =
      menu::DailyPortion(RequiredNumber(a, "totalGrams"), RequiredNumber(a, "energyKcal"),
                         OptionalNumber(a, "portionGrams"), OptionalNumber(a, "targetKcal"),
                         OptionalNumber(a, "mealsPerDay").value_or(std::nan("")));
  return portion ? PortionJson(*portion) : json(nullptr);
}

json FixedPortionCall(const json& a) {
  // Absent portionGrams and mealsPerDay are passed on as NaN rather than reported.
  return PortionJson(menu::FixedPortion(RequiredNumber(a, "totalGrams"),
                                        RequiredNumber(a, "energyKcal"),
                                        OptionalNumber(a, "portionGrams").value_or(std::nan("")),
                                        OptionalNumber(a, "mealsPerDay").value_or(std::nan(""))));
}

json TargetPortionCall(const json& a) {
  // Absent targetKcal and mealsPerDay are passed on as NaN rather than reported.
  return PortionJson(menu::TargetPortion(RequiredNumber(a, "totalGrams"),
                                         RequiredNumber(a, "energyKcal"),
                                         OptionalNumber(a, "targetKcal").value_or(std::nan("")),
                                         OptionalNumber(a, "mealsPerDay").value_or(std::nan(""))));
}

// The object under `key`, or nullptr when it is absent.
const json* OptionalObject(const json& args, std::string_view key) {
  const json* value = Find(args, key);
  // A present value of any other kind is reported; absence is allowed.
  if (value != nullptr && !value->is_object()) {
    Malformed(key, "expected an object");
  }
  return value;
}

// The custom percentages ({proteina, gordura_total, carboidrato} of {min,
// max}) and the pathology's (its *_pct_min and *_pct_max columns).
std::optional<menu::DistributionTargets> ReadCustomDistribution(const json& a) {
  // Each of the three macro ranges is optional on its own, so a custom distribution may constrain
  // only some of them.
  const json* c = OptionalObject(a, "customDistribution");
  if (c == nullptr) {
    return std::nullopt;
  }
  return menu::DistributionTargets{ReadRange(Find(*c, "proteina"), "proteina"),
                                   ReadRange(Find(*c, "gordura_total"), "gordura_total"),
                                   ReadRange(Find(*c, "carboidrato"), "carboidrato")};
}

std::optional<menu::DistributionTargets> ReadPathologyDistribution(const json& a) {
  const json* p = OptionalObject(a, "pathology");
  if (p == nullptr) {
    return std::nullopt;
  }
  // Each macro range is built from its pair of columns, and a macro with neither column has no
  // range.
  return menu::DistributionTargets{PathologyRange(*p, "protein_pct_min", "protein_pct_max"),
                                   PathologyRange(*p, "fat_pct_min", "fat_pct_max"),
                                   PathologyRange(*p, "carb_pct_min", "carb_pct_max")};
}

json ShareJson(const menu::MacroShare& s) {
  json share = {
      {"code", s.code}, {"status", s.status}, {"label", menu::DistributionStatusLabel(s.status)}};
  // percent is written through PutOptional, and the range object only when the share has a range,
  // holding only the bounds it has.
  PutOptional(share, "percent", s.percent);
  if (s.range) {
    json range = json::object();
    PutOptional(range, "min", s.range->min);
    PutOptional(range, "max", s.range->max);
    share["range"] = range;
  }
  return share;
}

json EnergyDistributionCall(const json& a) {
  // Both the custom and the pathology targets are read and handed over; which one applied is
  // reported back as targetSource.
  const auto custom = ReadCustomDistribution(a);
  const auto pathology = ReadPathologyDistribution(a);
  const auto d = menu::ComputeEnergyDistribution(ReadValues(Find(a, "totals"), "totals"),
                                                 RequiredNumber(a, "energyKcal"), ReadAtwater(a),
                                                 custom, pathology);
  json shares = json::array();
  for (const menu::MacroShare& s : d.shares) {
    shares.push_back(ShareJson(s));
  }
  return {{"targetSource", d.target_source}, {"shares", shares}};
}

json MenuWaterCall(const json& a) {
  // All three inputs are optional; showRecipeWater is always written, the other fields through
  // PutOptional.
  const menu::WaterBalance w =
      menu::ComputeWater(OptionalNumber(a, "needMlPerDay"), OptionalNumber(a, "moistureGrams"),
                         OptionalNumber(a, "scale"));
  json out = {{"showRecipeWater", w.show_recipe_water}};
  PutOptional(out, "needMlPerDay", w.need_ml);
  PutOptional(out, "foodWaterMl", w.food_water_ml);
  PutOptional(out, "recipeWaterMl", w.recipe_water_ml);
  PutOptional(out, "offerMlPerDay", w.offer_ml);
  return out;
}

json MenuRatiosCall(const json& a) {
  json out = json::array();
  // Species and life stage are required codes; each Ratio becomes one JSON entry, in the order
  // ComputeRatios gives them.
  for (const menu::Ratio& r : menu::ComputeRatios(ReadValues(Find(a, "totals"), "totals"),
                                                  RequiredCode(a, "species", ParseSpecies),
                                                  RequiredCode(a, "lifeStage", menu::ParseStage))) {
    out.push_back(RatioJson(r));
  }
  return out;
}

json CalciumPhosphorusCheckCall(const json& a) {
  const auto check = menu::CheckCalciumPhosphorus(
      OptionalNumber(a, "calciumMg"), OptionalNumber(a, "phosphorusMg"),
      RequiredCode(a, "species", ParseSpecies), RequiredCode(a, "lifeStage", menu::ParseStage));
  // null when CheckCalciumPhosphorus gives no result.
  if (!check) {
    return nullptr;
  }
  json out = {{"ratio", Number(check->ratio)},
              {"status", check->status},
              {"calciumForTarget", Number(check->calcium_for_target)},
              {"range", RangeJson(check->range)}};
  // flag and hint are written only when the check sets them.
  if (check->flag) {
    out["flag"] = *check->flag;
  }
  if (check->hint) {
    out["hint"] = *check->hint;
  }
  return out;
}

json ProjectRatiosCall(const json& a) {
  const NutrientValues totals = ReadValues(Find(a, "totals"), "totals");
  // An absent grams is passed to ProjectRatios as NaN.
  const double grams = OptionalNumber(a, "grams").value_or(std::nan(""));
  const Species species = RequiredCode(a, "species", ParseSpecies);
  const menu::Stage stage = RequiredCode(a, "lifeStage", menu::ParseStage);
  auto project = [&](const NutrientValues& per100g) -> json {
    json out = json::array();
    for (const auto& p : menu::ProjectRatios(totals, per100g, grams, species, stage)) {
      // before and after are written through PutOptional.
      json item = {{"key", p.key}, {"label", p.label}};
      PutOptional(item, "before", p.before);
      PutOptional(item, "after", p.after);
      out.push_back(item);
    }
    return out;
  };
  // Inline per100g takes precedence over foodId, as in foodKcal.
  if (const json* per100g = Find(a, "per100g")) {
    return project(ReadValues(per100g, "per100g"));
  }
  DietState& state = HeldDietState();
  std::lock_guard lock(state.mutex);
  // foodId is read, and so required, only when no inline per100g is given.
  const std::string food_id = RequiredString(a, "foodId");
  const menu::FoodComposition* food = state.compositions.Find(food_id);
  // Unlike foodKcal, an unknown foodId is no null answer: the projection runs with an empty
  // composition.
  return project(food == nullptr ? NutrientValues() : food->per100g);
}

json UrinePhJson(const menu::UrinePh& ph) {
  json out = {{"status", ph.status}, {"validated", false}};
  if (!ph.message.empty()) {
    out["message"] = ph.message;
  }
  // missing is written only for the "sem_dado" status.
  if (ph.status == "sem_dado") {
    out["missing"] = Views(ph.missing);
  }
  // Every status but "ok" stops here. The fields below are dereferenced only for "ok", so an ok
  // result carries eb, ph and both chloride amounts.
  if (ph.status != "ok") {
    return out;
  }
  out["eb"] = Number(*ph.eb);
  out["ph"] = Number(*ph.ph);
  // The pH is fixed to two decimals with a comma as separator: 6.4 becomes "6,40".
  std::string ph_text = js::ToFixed(*ph.ph, 2);
  std::replace(ph_text.begin(), ph_text.end(), '.', ',');
  out["phText"] = ph_text;
  json per_kg = json::object();
  for (const auto& v : ph.g_per_kg_dm) {
    per_kg[v.code] = Number(v.value);
  }
  out["gPerKgDm"] = per_kg;
  out["chlorideMg"] = {{"intrinsic", Number(*ph.chloride_intrinsic_mg)},
                       {"registered", Number(*ph.chloride_registered_mg)}};
  // estimate is true exactly when estimateMissing lists at least one entry.
  out["estimate"] = !ph.estimate_missing.empty();
  out["estimateMissing"] = Views(ph.estimate_missing);
  out["ebAbovePeak"] = ph.eb_above_peak;
  return out;
}

json UrinePhCall(const json& a) {
  const std::string patient = RequiredString(a, "patientId");
  // Another species is no error: its menu simply has no urine pH (null).
  const std::optional<Species> species = ParseSpecies(RequiredString(a, "species"));
  const menu::Menu m = ReadMenu(a);
  const menu::Atwater atwater = ReadAtwater(a);
  return WithCompositions(a, [&](const menu::CompositionStore& store) -> json {
    const auto ph = menu::PredictUrinePh(patient, species, m, store, atwater);
    // null when PredictUrinePh gives no prediction.
    return ph ? UrinePhJson(*ph) : json(nullptr);
  });
}

json RationOnlyComparisonCall(const json& a) {
  const std::string patient = RequiredString(a, "patientId");
  const menu::Menu m = ReadMenu(a);
  const json* ration_json = Find(a, "rationMenu");
  if (ration_json == nullptr) {
    Malformed("rationMenu", "required");
  }
  // rationMenu is wrapped as {"menu": ...}, so ReadMenu applies the same checks to it as to the
  // main menu, including its own patientId.
  const menu::Menu rations = ReadMenu(json{{"menu", *ration_json}});
  const menu::Atwater atwater = ReadAtwater(a);
  // The ration menu uses rationAtwater when given, and otherwise the main menu's factors.
  const menu::Atwater ration_atwater =
      Find(a, "rationAtwater") ? ReadAtwater(a, "rationAtwater") : atwater;
  const auto day = OptionalNumber(a, "dayEnergyKcal");
  return WithCompositions(a, [&](const menu::CompositionStore& store) -> json {
    // Both menus are composed against the same store, under the same lock when the store is the
    // held one.
    const menu::MenuComposition whole = menu::ComposeMenu(patient, m, store, atwater);
    // The rations' own patient is checked against the menu's below.
    const menu::MenuComposition part =
        menu::ComposeMenu(rations.patient_id, rations, store, ration_atwater);
    const menu::RationOnly r =
        menu::CompareRationOnly(whole, part, day.value_or(whole.energy_kcal));
    // The comparison is always marked validated false.
    return {{"scale", Number(r.scale)},
            {"totals", ValuesJson(r.totals)},
            {"gramsPerDay", Number(r.grams_per_day)},
            {"sharePct", Number(r.share_pct)},
            {"rationEnergyKcal", Number(r.ration_energy_kcal)},
            {"dayEnergyKcal", Number(r.day_energy_kcal)},
            {"validated", false}};
  });
}

json PurineLevelCall(const json& a) {
  const auto level = menu::PurineLevel(RequiredString(a, "name"));
  // null when PurineLevel does not give a level for the name.
  if (!level) {
    return nullptr;
  }
  return {{"level", *level}, {"label", menu::PurineLevelLabel(*level)}};
}

json FlaggedPurinesCall(const json& a) {
  std::vector<std::string> names;
  for (const json& name : RequiredArray(a, "names")) {
    // Every name must be a string; the first other entry is reported.
    if (!name.is_string()) {
      Malformed("names", "expected texts");
    }
    names.push_back(name.get<std::string>());
  }
  json out = json::array();
  for (const auto& f : menu::FlaggedPurines(RequiredString(a, "restriction"), names)) {
    out.push_back({{"name", f.name}, {"level", f.level}});
  }
  return out;
}

json MenuCostCall(const json& a) {
  std::vector<menu::PricedItem> items;
  for (const json& item : RequiredArray(a, "items")) {
    // Each item needs grams; its price per 100 g is optional.
    items.push_back({RequiredNumber(item, "grams"), OptionalNumber(item, "pricePer100g")});
  }
  const menu::MenuCost cost =
      menu::ComputeCost(items, OptionalNumber(a, "scale"), OptionalNumber(a, "days").value_or(1));
  return {{"perDay", Number(cost.per_day)},
          {"forDays", Number(cost.for_days)},
          {"perRecipe", cost.per_recipe}};
}

}  // namespace

const CallTable& MenuCalls() {
  // Built on the first call and kept for the program's life, never deleted; C++ runs this static
  // initialisation once even under concurrent first calls. Each entry pairs a call name and its
  // argument names with a handler.
  static const CallTable* const kTable = new CallTable{
      "menu",
      {
          // ---- compositions held by the engine ----
          {"loadCompositions", {"compositions"}, LoadCompositionsCall},
          {"dropCompositions", {"ids?"}, DropCompositionsCall},
          // ---- menu computation ----
          {"composeMenu", {"patientId", "menu", "atwater?", "compositions?"}, ComposeMenuCall},
          {"productComposition",
           {"patientId", "menu", "atwater?", "compositions?"},
           ProductCompositionCall},
          {"foodKcal", {"per100g", "foodId", "atwater?", "grams?"}, FoodKcalCall},
          {"menuPortion",
           {"totalGrams", "energyKcal", "mealsPerDay", "portionGrams?", "targetKcal?"},
           MenuPortionCall},
          {"fixedPortion",
           {"totalGrams", "energyKcal", "portionGrams", "mealsPerDay"},
           FixedPortionCall},
          {"targetPortion",
           {"totalGrams", "energyKcal", "targetKcal", "mealsPerDay"},
           TargetPortionCall},
          {"energyDistribution",
           {"totals", "energyKcal", "atwater?", "customDistribution?", "pathology?"},
           EnergyDistributionCall},
          {"menuWater", {"needMlPerDay?", "moistureGrams?", "scale?"}, MenuWaterCall},
          {"menuRatios", {"totals", "species", "lifeStage"}, MenuRatiosCall},
          {"calciumPhosphorusCheck",
           {"calciumMg?", "phosphorusMg?", "species", "lifeStage"},
           CalciumPhosphorusCheckCall},
          {"projectRatios",
           {"totals", "per100g", "foodId", "grams", "species", "lifeStage"},
           ProjectRatiosCall},
          {"urinePh", {"patientId", "species", "menu", "atwater?", "compositions?"}, UrinePhCall},
          {"rationOnlyComparison",
           {"patientId", "menu", "rationMenu", "atwater?", "rationAtwater?", "dayEnergyKcal?",
            "compositions?"},
           RationOnlyComparisonCall},
          {"purineLevel", {"name"}, PurineLevelCall},
          {"flaggedPurines", {"restriction", "names"}, FlaggedPurinesCall},
          {"menuCost", {"items", "scale?", "days?"}, MenuCostCall},
      }};
  return *kTable;
}

}  // namespace zelvana::dispatch
