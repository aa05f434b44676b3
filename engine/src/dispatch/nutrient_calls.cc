// The nutrient catalogue's calls: the catalogue, its groups and orders, and
// the conversion of typed values.
#include "dispatch/call_table.h"

#include <cmath>
#include <span>
#include <string>

#include "dispatch/json_args.h"
#include "zelvana/nutrients.h"

namespace zelvana::dispatch {
namespace {

using nlohmann::json;

// Builds one catalogue entry: the nutrient's own fields plus its position, display sort key and
// evaluation group, each looked up again by code. DisplaySortKey is called here without the
// taurine option.
json NutrientJson(const nutrients::Nutrient& n) {
  json out = {{"code", n.code},
              {"name", n.name},
              {"unit", n.unit},
              {"group", n.group},
              {"legacy", n.legacy},
              {"position", nutrients::NutrientPosition(n.code)},
              {"sortKey", nutrients::DisplaySortKey(n.code)},
              {"evaluationGroup", nutrients::EvaluationGroup(n.code)}};
  // The supplementGroup key is written only when the nutrient has a supplement group. Otherwise it
  // is left out, whereas SupplementGroupCall answers null.
  if (const auto group = nutrients::SupplementGroup(n.code)) {
    out["supplementGroup"] = *group;
  }
  return out;
}

// Turns a span of groups into an array of {code, label} objects in the span's order. An empty span
// gives [].
json GroupsJson(std::span<const nutrients::Group> groups) {
  json out = json::array();
  for (const nutrients::Group& g : groups) {
    out.push_back({{"code", g.code}, {"label", g.label}});
  }
  return out;
}

// ---- handlers ----

json NutrientCatalogueCall(const json& /*args*/) {
  // Lists every nutrient in Catalogue() order, each composite code with its parts, and the three
  // group lists. It also returns a fixed synonyms object that maps two codes onto omega codes.
  json list = json::array();
  for (const nutrients::Nutrient& n : nutrients::Catalogue()) {
    list.push_back(NutrientJson(n));
  }
  json composites = json::array();
  for (const nutrients::Composite& c : nutrients::CompositeNutrients()) {
    composites.push_back({{"code", c.code}, {"parts", Views(c.parts)}});
  }
  return {{"nutrients", list},
          {"groups", GroupsJson(nutrients::CatalogueGroups())},
          {"evaluationGroups", GroupsJson(nutrients::EvaluationGroups())},
          {"supplementGroups", GroupsJson(nutrients::SupplementGroups())},
          {"composites", composites},
          {"synonyms", {{"ag_linoleico", "omega6_la"}, {"ag_araquidico", "omega6_aa"}}}};
}

json NutrientCall(const json& a) {
  return NutrientJson(nutrients::GetNutrient(RequiredString(a, "code")));
}

json NutrientPositionCall(const json& a) {
  return nutrients::NutrientPosition(RequiredString(a, "code"));
}

json NutrientSortKeyCall(const json& a) {
  // taurineAsNonEssential may be absent; it reaches DisplaySortKey as an optional flag.
  return nutrients::DisplaySortKey(RequiredString(a, "code"),
                                   OptionalBool(a, "taurineAsNonEssential"));
}

json EvaluationGroupCall(const json& a) {
  return nutrients::EvaluationGroup(RequiredString(a, "code"));
}

json SupplementGroupCall(const json& a) {
  const auto group = nutrients::SupplementGroup(RequiredString(a, "code"));
  // A missing group becomes JSON null, so the call always answers with a value.
  return group ? json(*group) : json(nullptr);
}

json OfferedUnitsCall(const json& a) { return nutrients::OfferedUnits(RequiredString(a, "code")); }

json EntryBasisFactorCall(const json& a) {
  // The basis code is required and must parse. An unknown code is reported as Malformed under
  // "basis" with the code quoted. portionGrams is optional.
  const std::string code = RequiredString(a, "basis");
  const auto basis = nutrients::ParseEntryBasis(code);
  if (!basis) {
    Malformed("basis", "unknown code \"" + code + "\"");
  }
  return Number(nutrients::EntryBasisFactor(*basis, OptionalNumber(a, "portionGrams")));
}

json ConvertNutrientValueCall(const json& a) {
  // Unlike entryBasisFactor, the basis here defaults to "100g" when absent.
  const std::string code = OptionalString(a, "basis").value_or("100g");
  const auto basis = nutrients::ParseEntryBasis(code);
  if (!basis) {
    Malformed("basis", "unknown code \"" + code + "\"");
  }
  // A missing value reaches ConvertValue as NaN instead of being rejected here.
  return Number(nutrients::ConvertValue(
      RequiredString(a, "code"), OptionalNumber(a, "value").value_or(std::nan("")),
      RequiredString(a, "unit"), *basis, OptionalNumber(a, "portionGrams")));
}

json GramsCheckCall(const json& a) {
  return nutrients::ExceedsGramsCheck(RequiredString(a, "code"), RequiredNumber(a, "amount"));
}

json CarbohydrateByDifferenceCall(const json& a) {
  // Each of the five components is optional and read under its own key. The result either names
  // the missing ones or carries the computed value.
  const auto r = nutrients::ComputeCarbohydrateByDifference(
      {OptionalNumber(a, "proteina"), OptionalNumber(a, "materia_mineral"),
       OptionalNumber(a, "gordura_total"), OptionalNumber(a, "fibra_total"),
       OptionalNumber(a, "umidade")});
  // When any component is missing, only the "missing" list is returned; raw, value and negative
  // are left out.
  if (!r.missing.empty()) {
    return {{"missing", Views(r.missing)}};
  }
  return {{"raw", Number(r.raw)}, {"value", Number(r.value)}, {"negative", r.negative}};
}

}  // namespace

const CallTable& NutrientCalls() {
  // Built once on the first call and never deleted, so the reference stays valid until the process
  // ends. Argument names ending in "?" match the handlers' Optional* reads; the others are read
  // with Required*.
  static const CallTable* const kTable = new CallTable{
      "nutrients",
      {
          // ---- nutrient catalogue ----
          {"nutrientCatalogue", {}, NutrientCatalogueCall},
          {"nutrient", {"code"}, NutrientCall},
          {"nutrientPosition", {"code"}, NutrientPositionCall},
          {"nutrientSortKey", {"code", "taurineAsNonEssential?"}, NutrientSortKeyCall},
          {"evaluationGroup", {"code"}, EvaluationGroupCall},
          {"supplementGroup", {"code"}, SupplementGroupCall},
          {"offeredUnits", {"code"}, OfferedUnitsCall},
          {"entryBasisFactor", {"basis", "portionGrams?"}, EntryBasisFactorCall},
          {"convertNutrientValue",
           {"code", "value", "unit", "basis?", "portionGrams?"},
           ConvertNutrientValueCall},
          {"gramsCheck", {"code", "amount"}, GramsCheckCall},
          {"carbohydrateByDifference",
           {"proteina?", "materia_mineral?", "gordura_total?", "fibra_total?", "umidade?"},
           CarbohydrateByDifferenceCall},
      }};
  return *kTable;
}

}  // namespace zelvana::dispatch
