// Dispatcher names of the disease guidelines.
#include "dispatch/call_table.h"
#include "dispatch/clinical_json.h"
#include "dispatch/json_args.h"
#include "zelvana/guidelines.h"
#include "zelvana/menu.h"

namespace zelvana::dispatch {
namespace {

using nlohmann::json;
using namespace guidelines;

// Maps the protein, fat and carbohydrate bounds to the Portuguese keys proteina, gordura_total and
// carboidrato.
json DistributionJson(const Distribution& d) {
  return {{"proteina", BoundsJson(d.protein)},
          {"gordura_total", BoundsJson(d.fat)},
          {"carboidrato", BoundsJson(d.carbohydrate)}};
}

// The interface language: "pt" (absent) or "es".
bool ReadSpanish(const json& args) {
  // An absent or null lang means Portuguese. Any text besides "pt" and "es" fails, so "en" throws
  // rather than falling back.
  const auto lang = OptionalString(args, "lang").value_or("pt");
  if (lang != "pt" && lang != "es") {
    Malformed("lang", "expected \"pt\" or \"es\"");
  }
  return lang == "es";
}

// es selects the _es texts for group, name, short name and notes, while code, species and ranges
// stay the same. source is always kSource and validated is always false.
json GuidelineJson(const Guideline& g, bool es) {
  json targets = json::object();
  for (const Target& t : g.targets) {
    json target = BoundsJson(t.range);
    target["note"] = es ? t.note_es : t.note;
    // Targets are keyed by nutrient, so a later target for the same nutrient overwrites an earlier
    // one.
    targets[std::string(t.nutrient)] = target;
  }
  return {{"code", g.code},
          {"species", g.species},
          {"group", es ? g.group_es : g.group},
          {"name", es ? g.name_es : g.name},
          {"short", es ? g.short_es : g.short_name},
          {"targets", targets},
          {"distribution", g.distribution ? DistributionJson(*g.distribution) : json(nullptr)},
          {"registryOnly", g.registry_only},
          {"source", kSource},
          {"validated", false}};
}

// The change's position is turned back into its nutrient code with menu::CodeAt. by and notes
// follow the chosen language.
json ChangeJson(const Change& c, bool es) {
  return {{"code", menu::CodeAt(c.position)},
          {"from", BoundsJson(c.from)},
          {"to", BoundsJson(c.to)},
          {"by", TextsJson(es ? c.by_es : c.by)},
          {"notes", TextsJson(es ? c.notes_es : c.notes)},
          {"applied", c.applied},
          {"tableMaxKept", c.table_max_kept}};
}

// `applied`: "all", or the list of nutrient codes in force (absent: none).
AppliedSet ReadApplied(const json& args) {
  // A text other than "all" fails. Any non-text value goes to ReadTexts, so an absent applied
  // gives an empty set, and each listed code must resolve through RequirePosition.
  AppliedSet set;
  const json* value = Find(args, "applied");
  if (value != nullptr && value->is_string()) {
    if (value->get<std::string>() != "all") {
      Malformed("applied", "expected \"all\" or a list of nutrient codes");
    }
    set.all = true;
    return set;
  }
  for (const std::string& code : ReadTexts(args, "applied")) {
    set.positions.push_back(requirements::RequirePosition(code));
  }
  return set;
}

// Conflict positions are reported as nutrient codes, in the order the merge gave them.
json MergeJson(const MergeResult& r, bool es) {
  json changes = json::array();
  for (const Change& c : r.changes) {
    changes.push_back(ChangeJson(c, es));
  }
  json conflicts = json::array();
  for (int p : r.conflicts) {
    conflicts.push_back(menu::CodeAt(p));
  }
  return {{"patientId", r.patient_id},
          {"profile", TableJson(r.profile)},
          {"changes", changes},
          {"conflicts", conflicts},
          {"unknown", TextsJson(r.unknown)}};
}

}  // namespace

const CallTable& GuidelineCalls() {
  static const CallTable* const kTable = new CallTable{
      "guidelines",
      {
          {"guidelines",
           {"species", "lang?"},
           [](const json& a) -> json {
             // The language is checked first, so a bad lang fails before any guideline lookup.
             const bool es = ReadSpanish(a);
             json out = json::array();
             for (const Guideline* g : GuidelinesOf(RequiredString(a, "species"))) {
               out.push_back(GuidelineJson(*g, es));
             }
             return out;
           }},
          {"guideline",
           {"code", "lang?"},
           [](const json& a) -> json {
             // lang is read only when the code is found, so an unknown code with a bad lang
             // returns null instead of failing.
             const Guideline* g = FindGuideline(RequiredString(a, "code"));
             return g == nullptr ? json(nullptr) : GuidelineJson(*g, ReadSpanish(a));
           }},
          {"mergeGuidelines",
           {"patientId", "species", "table", "diseases", "applied?", "lang?"},
           [](const json& a) -> json {
             const bool es = ReadSpanish(a);
             // Find treats null as absent, so "table": null fails as required.
             const json* t = Find(a, "table");
             if (t == nullptr) {
               Malformed("table", "required");
             }
             // An absent patientId is passed to Merge as an empty text.
             return MergeJson(
                 Merge(OptionalString(a, "patientId").value_or(""), RequiredString(a, "species"),
                       ReadTable(*t, "table"), ReadTexts(a, "diseases"), ReadApplied(a), es),
                 es);
           }},
          {"suggestsRaise",
           {"valuePer1000kcal", "change"},
           [](const json& a) -> json {
             // change must be an object. from and to are read only when present; otherwise they
             // keep Change's defaults.
             const json& c = RequiredObject(a, "change");
             Change change;
             if (const json* from = Find(c, "from")) change.from = ReadBounds(*from, "change.from");
             if (const json* to = Find(c, "to")) change.to = ReadBounds(*to, "change.to");
             return SuggestsRaise(RequiredNumber(a, "valuePer1000kcal"), change);
           }},
          {"distributionSuggestion",
           {"species", "diseases", "lang?"},
           [](const json& a) -> json {
             const bool es = ReadSpanish(a);
             const Guideline* g =
                 DistributionSuggestion(RequiredString(a, "species"), ReadTexts(a, "diseases"));
             // Returns null when DistributionSuggestion finds no guideline for the species and
             // diseases.
             if (g == nullptr) {
               return nullptr;
             }
             return {{"code", g->code},
                     {"name", es ? g->name_es : g->name},
                     {"distribution", DistributionJson(*g->distribution)}};
           }},
      }};
  return *kTable;
}

}  // namespace zelvana::dispatch
