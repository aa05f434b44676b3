// Dispatcher names of the menu editor's rules: roundings, the energy-target
// mode on opening, the quantity tools, water and food restrictions.
#include "dispatch/call_table.h"
#include "dispatch/json_args.h"
#include "zelvana/editor.h"
#include "zelvana/profile.h"

namespace zelvana::dispatch {
namespace {

using nlohmann::json;
using namespace editor;

// Recipe lines: [{grams, kcalPer100g?, supplement?, round?}].
std::vector<Line> ReadLines(const json& args) {
  std::vector<Line> lines;
  // Each line must be an object holding only grams, kcalPer100g, supplement and round; grams is
  // required.
  for (const json& item : RequiredArray(args, "lines")) {
    if (!item.is_object()) Malformed("lines", "expected objects");
    RejectUnknownKeys(item, "lines", {"grams", "kcalPer100g", "supplement", "round"});
    Line line;
    line.grams = RequiredNumber(item, "grams");
    // A missing energy density counts as 0 kcal per 100 g.
    line.kcal_per_100g = OptionalNumber(item, "kcalPer100g").value_or(0);
    line.supplement = OptionalBool(item, "supplement");
    const json* round = Find(item, "round");
    if (round != nullptr && !round->is_boolean()) Malformed("lines.round", "expected a boolean");
    // Rounding is on unless round is given as false; a non-boolean round is refused instead of
    // being read as truthy.
    line.round = round == nullptr || round->get<bool>();
    lines.push_back(line);
  }
  return lines;
}

json ToolJson(const ToolResult& r) {
  json grams = json::array();
  // Grams are written in line order, each through Number, so non-finite values travel as text.
  for (double g : r.grams) grams.push_back(Number(g));
  json out = {{"grams", grams},
              {"recipeAsDay", r.recipe_as_day},
              {"totalGrams", Number(r.total_grams)},
              {"kcal", Number(r.kcal)},
              {"message", r.message}};
  PutOptional(out, "portionGrams", r.portion_grams);
  // confirm is written only when the tool sets some text.
  if (!r.confirm.empty()) out["confirm"] = r.confirm;
  return out;
}

json EnergyModeOnOpenCall(const json& a) {
  const json& m = RequiredObject(a, "menu");
  RejectUnknownKeys(m, "menu",
                    {"energyMode", "energyFactor", "targetKcal", "weightBasis", "weightUsedKg"});
  StoredEnergy stored;
  // energyMode is optional, but a code the parser does not know is refused, with the error named
  // menu.energyMode.
  if (const auto code = OptionalString(m, "energyMode")) {
    stored.mode = ParseEnergyMode(*code);
    if (!stored.mode) Malformed("menu.energyMode", "unknown code \"" + *code + "\"");
  }
  stored.factor = OptionalNumber(m, "energyFactor");
  stored.target_kcal = OptionalNumber(m, "targetKcal");
  stored.weight_basis = OptionalString(m, "weightBasis");
  stored.weight_used_kg = OptionalNumber(m, "weightUsedKg");
  std::optional<Situation> situation;
  // situation is optional; when it is given, all three of its fields are required.
  if (const json* s = Find(a, "situation")) {
    RejectUnknownKeys(*s, "situation", {"maintenanceKcal", "factor", "source"});
    situation = Situation{RequiredNumber(*s, "maintenanceKcal"), RequiredNumber(*s, "factor"),
                          RequiredString(*s, "source")};
  }
  const EnergyOnOpen r =
      EnergyModeOnOpen(stored, situation, RequiredNumber(a, "defaultCoefficient"));
  json out = {{"mode", EnergyModeCode(r.mode)},
              {"factorText", r.factor_text},
              {"weightBasis", r.weight_basis},
              {"dirty", r.dirty}};
  PutOptional(out, "targetWeightKg", r.target_weight_kg);
  PutOptional(out, "targetKcal", r.target_kcal);
  // message and offer appear only when the engine gives them, so the answer has no empty message
  // text and no offer without a kcal value.
  if (!r.message.empty()) out["message"] = r.message;
  if (r.offer_kcal)
    out["offer"] = {{"targetKcal", Number(*r.offer_kcal)}, {"message", r.offer_message}};
  return out;
}

json WaterNeedCall(const json& a) {
  WaterNeedInput input;
  const std::string rule = RequiredString(a, "rule");
  // Only "peso" and "calorias" are accepted; by_calories is true for "calorias" alone, so "peso"
  // selects the rule based on weight.
  if (rule != "peso" && rule != "calorias") Malformed("rule", "unknown code \"" + rule + "\"");
  input.by_calories = rule == "calorias";
  input.species = RequiredCode(a, "species", ParseSpecies);
  input.weight_kg = OptionalNumber(a, "weightKg");
  input.ml_per_kg = OptionalNumber(a, "mlPerKg");
  input.ml_per_kcal = OptionalNumber(a, "mlPerKcal");
  input.day_kcal = OptionalNumber(a, "dayKcal");
  input.food_water_ml = OptionalNumber(a, "foodWaterMl");
  const WaterNeed r = WaterNeedOf(input);
  json out = json::object();
  PutOptional(out, "needMl", r.need_ml);
  PutOptional(out, "offerMl", r.offer_ml);
  // missing and message are written together, only when the engine reports inputs that the chosen
  // rule lacks.
  if (!r.missing.empty()) {
    out["missing"] = r.missing;
    out["message"] = r.message;
  }
  return out;
}

std::vector<std::string> ReadTextList(const json& args, std::string_view key) {
  std::vector<std::string> out;
  for (const json& item : RequiredArray(args, key)) {
    // Every item must be a string; an empty array gives an empty list.
    if (!item.is_string()) Malformed(key, "expected texts");
    out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace

const CallTable& EditorCalls() {
  static const CallTable* const kTable = new CallTable{
      "editor",
      {
          {"scalingRound",
           {"grams"},
           [](const json& a) -> json { return Number(ScalingRound(RequiredNumber(a, "grams"))); }},
          {"printRound",
           {"grams"},
           [](const json& a) -> json { return Number(PrintRound(RequiredNumber(a, "grams"))); }},
          {"energyModeOnOpen", {"menu", "situation?", "defaultCoefficient"}, EnergyModeOnOpenCall},
          {"easyAdjust",
           {"lines", "targetKcal?"},
           [](const json& a) -> json {
             return ToolJson(Easy(ReadLines(a), OptionalNumber(a, "targetKcal")));
           }},
          {"roundForPrint",
           {"lines", "scale?", "targetKcal?"},
           [](const json& a) -> json {
             // scale and targetKcal are both optional and passed on as optionals.
             return ToolJson(RoundForPrint(ReadLines(a), OptionalNumber(a, "scale"),
                                           OptionalNumber(a, "targetKcal")));
           }},
          {"percentToGrams",
           {"lines", "percentages", "targetKcal?"},
           [](const json& a) -> json {
             std::vector<std::optional<double>> percentages;
             for (const json& p : RequiredArray(a, "percentages")) {
               // A null entry reads as absent, and any other entry must be a number; entries are
               // kept in the order given.
               percentages.push_back(p.is_null() ? std::nullopt : ReadNumber(&p, "percentages"));
             }
             return ToolJson(
                 PercentToGrams(ReadLines(a), percentages, OptionalNumber(a, "targetKcal")));
           }},
          {"totalWeight",
           {"lines", "totalGrams?"},
           [](const json& a) -> json {
             return ToolJson(TotalWeight(ReadLines(a), OptionalNumber(a, "totalGrams")));
           }},
          {"dailyPortion",
           {"lines", "portionGrams?", "targetKcal?"},
           [](const json& a) -> json {
             // The dailyPortion name runs FixedPortion; portionGrams and targetKcal stay optional.
             return ToolJson(FixedPortion(ReadLines(a), OptionalNumber(a, "portionGrams"),
                                          OptionalNumber(a, "targetKcal")));
           }},
          {"waterNeed",
           {"rule", "species", "weightKg?", "mlPerKg?", "mlPerKcal?", "dayKcal?", "foodWaterMl?"},
           WaterNeedCall},
          {"splitRestrictions",
           {"text"},
           [](const json& a) -> json {
             return Strings(SplitRestrictions(RequiredString(a, "text")));
           }},
          {"restrictionHits",
           {"foodName", "restrictions"},
           [](const json& a) -> json {
             // Takes the food name and the restriction texts, and answers with the hits from
             // RestrictionHits as a list of texts.
             return Strings(
                 RestrictionHits(RequiredString(a, "foodName"), ReadTextList(a, "restrictions")));
           }},
      }};
  return *kTable;
}

}  // namespace zelvana::dispatch
