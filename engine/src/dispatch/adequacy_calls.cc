// Dispatcher names of the requirement tables and the adequacy of a menu.
#include "dispatch/adequacy_args.h"
#include "dispatch/call_table.h"
#include "dispatch/clinical_json.h"
#include "dispatch/json_args.h"
#include "zelvana/adequacy.h"
#include "zelvana/numerics.h"
#include "zelvana/nutrients.h"

namespace zelvana::dispatch {
namespace {

using nlohmann::json;
using namespace adequacy;
using requirements::RequirePosition;

// ---- reading ----

menu::NutrientValues ReadAmounts(const json& object, std::string_view key) {
  // An absent key gives empty values, while a present key that is not an object is malformed. Null
  // amounts are skipped, and any other amount goes through ReadNumber.
  menu::NutrientValues values;
  const json* map = Find(object, key);
  if (map == nullptr) {
    return values;
  }
  if (!map->is_object()) {
    Malformed(key, "expected an object code -> amount");
  }
  for (const auto& item : map->items()) {
    if (!item.value().is_null()) {
      values.Set(item.key(), *ReadNumber(&item.value(), key));
    }
  }
  return values;
}

// A menu composition as composeMenu answers it; the fields adequacy does not
// read are ignored.
menu::MenuComposition ReadComposition(const json& args) {
  // Only patientId is required. The other fields default to an empty string or 0 when absent.
  const json& c = RequiredObject(args, "composition");
  menu::MenuComposition m;
  m.patient_id = RequiredString(c, "patientId");
  m.menu_id = OptionalString(c, "menuId").value_or("");
  m.total_grams = OptionalNumber(c, "totalGrams").value_or(0);
  m.totals = ReadAmounts(c, "totals");
  m.per1000kcal = ReadAmounts(c, "per1000kcal");
  m.dry_matter_percent = ReadAmounts(c, "dryMatterPercent");
  m.energy_kcal = OptionalNumber(c, "energyKcal").value_or(0);
  m.dry_matter_grams = OptionalNumber(c, "dryMatterGrams").value_or(0);
  m.has_moisture = OptionalBool(c, "hasMoisture");
  return m;
}

// Unlike most arguments, the table has no default: an absent table is malformed before ReadTable
// parses it.
requirements::RequirementTable ReadTableArg(const json& args) {
  const json* t = Find(args, "table");
  if (t == nullptr) {
    Malformed("table", "required");
  }
  return ReadTable(*t, "table");
}

// The changes of a merge answer; only code, from, to and applied are read.
std::vector<guidelines::Change> ReadChanges(const json& args) {
  // When changes is absent, there are no changes. Each item needs a catalogue code, or
  // RequirePosition throws Failure, while from and to are parsed only when present.
  std::vector<guidelines::Change> out;
  const json* list = Find(args, "changes");
  if (list == nullptr) {
    return out;
  }
  if (!list->is_array()) {
    Malformed("changes", "expected a list");
  }
  for (const json& item : *list) {
    guidelines::Change c;
    c.position = RequirePosition(RequiredString(item, "code"));
    if (const json* from = Find(item, "from")) c.from = ReadBounds(*from, "changes.from");
    if (const json* to = Find(item, "to")) c.to = ReadBounds(*to, "changes.to");
    c.applied = OptionalBool(item, "applied");
    out.push_back(c);
  }
  return out;
}

Evaluation ReadEvaluation(const json& args) {
  const json& e = RequiredObject(args, "evaluation");
  Evaluation out;
  out.patient_id = RequiredString(e, "patientId");
  out.profile_id = OptionalString(e, "profileId").value_or("");
  // Matching against this fixed list leaves c.status empty for any other code, and the check below
  // then rejects it.
  static const std::string_view kStatuses[] = {"adequado", "abaixo", "acima", "sem_referencia",
                                               "sem_dado"};
  for (const json& item : RequiredArray(e, "checks")) {
    Check c;
    c.position = RequirePosition(RequiredString(item, "code"));
    c.value_per_1000kcal = OptionalNumber(item, "valuePer1000kcal").value_or(0);
    const std::string status = RequiredString(item, "status");
    for (std::string_view s : kStatuses) {
      if (s == status) c.status = s;
    }
    if (c.status.empty()) {
      Malformed("evaluation.checks.status", "unknown code \"" + status + "\"");
    }
    // min and max are rebuilt into an object, with absent ones as null, so that ReadBounds parses
    // them as it parses any bounds object.
    c.bounds =
        ReadBounds(json{{"min", item.value("min", json())}, {"max", item.value("max", json())}},
                   "evaluation.checks");
    // EvaluationJson writes optimised_from back as meetsTableMinimum and tableMin, so this
    // restores it with only the table minimum.
    if (OptionalBool(item, "meetsTableMinimum")) {
      c.optimised_from = Bounds{OptionalNumber(item, "tableMin"), std::nullopt};
    }
    out.checks.push_back(c);
  }
  return out;
}

// An absent percentages object gives default Percentages. Unknown keys inside it are rejected.
Percentages ReadPercentages(const json& args) {
  Percentages p;
  const json* value = Find(args, "percentages");
  if (value == nullptr) {
    return p;
  }
  if (!value->is_object()) {
    Malformed("percentages", "expected {all?, groups?, nutrients?, fiberDryMatter?}");
  }
  RejectUnknownKeys(*value, "percentages", {"all", "groups", "nutrients", "fiberDryMatter"});
  p.all = OptionalNumber(*value, "all");
  p.fiber_dry_matter = OptionalNumber(*value, "fiberDryMatter");
  if (const json* groups = Find(*value, "groups")) {
    if (!groups->is_object()) Malformed("percentages.groups", "expected an object group -> %");
    for (const auto& item : groups->items()) {
      // A null percentage is passed as nullptr and skipped, so that group gets no entry.
      if (const auto pct =
              ReadNumber(item.value().is_null() ? nullptr : &item.value(), "percentages.groups")) {
        p.groups.emplace_back(item.key(), *pct);
      }
    }
  }
  if (const json* per = Find(*value, "nutrients")) {
    if (!per->is_object()) Malformed("percentages.nutrients", "expected an object code -> %");
    for (const auto& item : per->items()) {
      // The code is checked before its value, so an unknown nutrient code throws even when its
      // percentage is null.
      const int position = RequirePosition(item.key());
      if (const auto pct = ReadNumber(item.value().is_null() ? nullptr : &item.value(),
                                      "percentages.nutrients")) {
        p.nutrients.emplace_back(position, *pct);
      }
    }
  }
  return p;
}

// ---- writing ----

json GapJson(const Gap& gap) { return {{"kind", gap.kind}, {"amount", Number(gap.amount)}}; }

// Catalogue positions are turned back into nutrient codes through menu::CodeAt.
json PositionsJson(const std::vector<int>& positions) {
  json out = json::array();
  for (int p : positions) out.push_back(menu::CodeAt(p));
  return out;
}

json EvaluationJson(const Evaluation& e, std::optional<double> day_kcal) {
  json checks = json::array();
  for (const Check& c : e.checks) {
    // The position indexes the catalogue directly. It comes from RequirePosition when read from
    // JSON.
    const nutrients::Nutrient& n = nutrients::Catalogue()[c.position];
    json check = {{"code", n.code},
                  {"name", n.name},
                  {"unit", n.unit},
                  {"valuePer1000kcal", Number(c.value_per_1000kcal)},
                  {"status", c.status},
                  {"label", StatusLabel(c.status)},
                  {"meetsTableMinimum", c.optimised_from.has_value()}};
    PutOptional(check, "min", c.bounds.min);
    PutOptional(check, "max", c.bounds.max);
    PutOptional(check, "percentOfMin", c.percent_of_min);
    if (c.optimised_from) {
      PutOptional(check, "tableMin", c.optimised_from->min);
    }
    // gapPerDay is written only when dayKcal was given and DayGap finds a gap for this check.
    if (day_kcal) {
      if (const auto gap = DayGap(c, *day_kcal)) check["gapPerDay"] = GapJson(*gap);
    }
    checks.push_back(check);
  }
  json ratios = json::object();
  for (const auto& [key, value] : e.ratios) ratios[std::string(key)] = Number(value);
  // validated is always written as false.
  json out = {{"patientId", e.patient_id},
              {"profileId", e.profile_id},
              {"checks", checks},
              {"belowMin", PositionsJson(e.below_min)},
              {"aboveMax", PositionsJson(e.above_max)},
              {"missingData", PositionsJson(e.missing_data)},
              {"belowOptimised", PositionsJson(e.below_optimised)},
              {"ratios", ratios},
              {"unknownNutrients", TextsJson(e.unknown_nutrients)},
              {"validated", false}};
  PutOptional(out, "calciumPhosphorusRatio", e.calcium_phosphorus_ratio);
  return out;
}

json ObesityJson(const ObesityReference& o) {
  return {{"factor", Number(o.factor)},
          {"referenceKcal", Number(o.reference_kcal)},
          {"label", o.label}};
}

json RowJson(const Row& row) {
  const nutrients::Nutrient& n = nutrients::Catalogue()[row.position];
  json out = {{"code", n.code},
              {"name", n.name},
              {"unit", n.unit},
              {"group", row.group},
              {"hasRequirement", row.has_requirement},
              {"status", row.status},
              {"aboveMax", row.above_max},
              {"partial", row.partial},
              {"meetsTableMinimum", row.meets_table_minimum}};
  PutOptional(out, "minPerDay", row.min_per_day);
  PutOptional(out, "maxPerDay", row.max_per_day);
  PutOptional(out, "menuPerDay", row.menu_per_day);
  PutOptional(out, "deficitPerDay", row.deficit_per_day);
  PutOptional(out, "excessPerDay", row.excess_per_day);
  PutOptional(out, "pct", row.pct);
  PutOptional(out, "targetPerDay", row.target_per_day);
  PutOptional(out, "supplementPerDay", row.supplement_per_day);
  PutOptional(out, "restrictPerDay", row.restrict_per_day);
  PutOptional(out, "dmPercent", row.dm_percent);
  PutOptional(out, "targetDmPercent", row.target_dm_percent);
  PutOptional(out, "obesityMinPerDay", row.obesity_min_per_day);
  // belowObesityMin appears only when there is an obesity minimum to compare against.
  if (row.obesity_min_per_day) out["belowObesityMin"] = row.below_obesity_min;
  PutOptional(out, "rationPerDay", row.ration_per_day);
  if (row.ration_gap) out["rationGap"] = GapJson(*row.ration_gap);
  return out;
}

json TableOfNutrientsJson(const NutrientTable& t) {
  json rows = json::array();
  for (const Row& row : t.rows) rows.push_back(RowJson(row));
  // The texts come from the shared NutrientTableTexts and are moved into the answer key by key, so
  // both paths word them the same way.
  json texts = NutrientTableTexts(t);
  json out = {{"patientId", t.patient_id},
              {"profileId", t.profile_id},
              {"dayKcal", Number(t.day_kcal)},
              {"rows", rows},
              {"aboveMaxRows", PositionsJson(t.above_max)},
              {"invalidPercentages", std::move(texts["invalidPercentages"])},
              {"warnings", std::move(texts["warnings"])},
              {"validated", false}};
  // The obesity key appears only when NutrientTableTexts produced one, which happens when the
  // table has an obesity reference.
  if (texts.contains("obesity")) {
    out["obesity"] = std::move(texts["obesity"]);
  }
  // The ration block is added only when the table carries a ration note.
  if (!t.ration_note.empty()) {
    out["ration"] = {{"label", "Só a ração"}, {"note", t.ration_note}};
  }
  return out;
}

}  // namespace

// The table is built on the first call and kept through a never-deleted static pointer. A trailing
// "?" marks each argument that its handler reads as optional.
const CallTable& AdequacyCalls() {
  static const CallTable* const kTable =
      new CallTable{"adequacy",
                    {
                        {"chooseRequirementTable",
                         {"tables", "species", "lifeStage", "storedId?", "condition?"},
                         [](const json& a) -> json {
                           std::vector<requirements::TableListing> tables;
                           for (const json& row : RequiredArray(a, "tables")) {
                             requirements::TableListing t;
                             t.id = RequiredString(row, "id");
                             t.name = OptionalString(row, "name").value_or("");
                             t.species = OptionalString(row, "species").value_or("");
                             t.life_stage = OptionalString(row, "life_stage").value_or("");
                             // active keeps the TableListing default unless the row has the key. A
                             // non-boolean value is malformed.
                             if (const json* active = Find(row, "active")) {
                               if (!active->is_boolean())
                                 Malformed("tables.active", "expected a boolean");
                               t.active = active->get<bool>();
                             }
                             tables.push_back(std::move(t));
                           }
                           // The optional string is held in a named local, so the string_view
                           // handed to ChooseTable points into storage that lives through the
                           // call.
                           const auto stored = OptionalString(a, "storedId");
                           const requirements::TableChoice choice = requirements::ChooseTable(
                               tables, RequiredString(a, "species"), RequiredString(a, "lifeStage"),
                               stored ? std::optional<std::string_view>(*stored) : std::nullopt,
                               OptionalString(a, "condition").value_or(""));
                           // When no table is chosen, the answer has a JSON null id.
                           return {{"id", choice.id ? json(*choice.id) : json(nullptr)},
                                   {"changed", choice.changed}};
                         }},
                        {"evaluateMenu",
                         {"composition", "table", "changes?", "dayKcal?"},
                         [](const json& a) -> json {
                           return EvaluationJson(
                               Evaluate(ReadComposition(a), ReadTableArg(a), ReadMergeChanges(a)),
                               OptionalNumber(a, "dayKcal"));
                         }},
                        {"obesityReference",
                         {"species", "energyFactor?", "energySource?", "idealWeightKg?"},
                         [](const json& a) -> json {
                           const auto r = ObesityReferenceFor(
                               RequiredString(a, "species"), OptionalNumber(a, "energyFactor"),
                               OptionalString(a, "energySource").value_or(""),
                               OptionalNumber(a, "idealWeightKg"));
                           // When ObesityReferenceFor gives none, the answer is null rather than
                           // an object.
                           return r ? ObesityJson(*r) : json(nullptr);
                         }},
                        {"nutrientTable",
                         {"evaluation", "composition", "dayKcal", "percentages?", "partial?",
                          "obesity?", "rationOnly?", "rationName?"},
                         [](const json& a) -> json {
                           // partial and obesity are read before the other arguments, so their
                           // errors are reported first.
                           const std::vector<int> partial = ReadPartial(a);
                           const std::optional<ObesityReference> obesity = ReadObesity(a);
                           std::optional<RationColumnInput> ration;
                           // rationOnly is optional. When it is present, its energy, grams and
                           // share are required. rationName is read from the top-level arguments
                           // and defaults to "ração".
                           if (const json* o = Find(a, "rationOnly")) {
                             RationColumnInput r;
                             r.totals = ReadAmounts(*o, "totals");
                             r.day_energy_kcal = RequiredNumber(*o, "dayEnergyKcal");
                             r.grams_per_day = RequiredNumber(*o, "gramsPerDay");
                             r.share_pct = RequiredNumber(*o, "sharePct");
                             r.ration_name = OptionalString(a, "rationName").value_or("ração");
                             ration = std::move(r);
                           }
                           return TableOfNutrientsJson(BuildNutrientTable(
                               ReadEvaluation(a), ReadComposition(a), RequiredNumber(a, "dayKcal"),
                               ReadTablePercentages(a), partial, obesity, ration));
                         }},
                    }};
  return *kTable;
}

// These public wrappers let the live path reuse the readers in the anonymous namespace.
std::vector<guidelines::Change> ReadMergeChanges(const json& args) { return ReadChanges(args); }

Percentages ReadTablePercentages(const json& args) { return ReadPercentages(args); }

// Each code in partial must be in the catalogue, or RequirePosition throws Failure.
std::vector<int> ReadPartial(const json& args) {
  std::vector<int> partial;
  for (const std::string& code : ReadTexts(args, "partial")) {
    partial.push_back(RequirePosition(code));
  }
  return partial;
}

std::optional<ObesityReference> ReadObesity(const json& args) {
  const json* o = Find(args, "obesity");
  if (o == nullptr) {
    return std::nullopt;
  }
  ObesityReference r;
  r.factor = RequiredNumber(*o, "factor");
  r.reference_kcal = RequiredNumber(*o, "referenceKcal");
  // The default label is built from the factor. For example, a factor of 1.2 gives "Mín. fator "
  // followed by NumberToString(1.2).
  r.label = OptionalString(*o, "label").value_or("Mín. fator " + js::NumberToString(r.factor));
  return r;
}

json NutrientTableTexts(const NutrientTable& t) {
  json invalid = json::array();
  for (const InvalidPercentage& i : t.invalid) {
    invalid.push_back({{"scope", i.scope},
                       {"key", i.key},
                       {"name", i.name},
                       {"value", Number(i.value)},
                       {"message", i.message}});
  }
  json warnings = json::array();
  // Only non-empty warnings are listed, with the above-max warning before the invalid-percentage
  // one.
  if (!t.above_max_warning.empty()) warnings.push_back(t.above_max_warning);
  if (!t.invalid_warning.empty()) warnings.push_back(t.invalid_warning);
  json out = {{"invalidPercentages", invalid}, {"warnings", warnings}};
  if (t.obesity) {
    out["obesity"] = ObesityJson(*t.obesity);
    // The note goes inside the obesity object. ObesityJson alone, as obesityReference answers it,
    // has no note.
    out["obesity"]["note"] = t.obesity_note;
  }
  return out;
}

}  // namespace zelvana::dispatch
