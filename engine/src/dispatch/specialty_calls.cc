// Dispatcher names of the clinical specialties.
#include "dispatch/call_table.h"
#include "dispatch/clinical_json.h"
#include "dispatch/json_args.h"
#include "zelvana/errors.h"
#include "zelvana/numerics.h"
#include "zelvana/specialties.h"

namespace zelvana::dispatch {
namespace {

using nlohmann::json;
using namespace specialties;

// The columns of a patient row that the fit rule reads; other columns of the
// row are ignored, so that a screen can pass its rows as they are.
PatientFacts ReadPatientFacts(const json& args) {
  // The patient object is required. Species, life stage and condition default to empty strings,
  // birth_date stays optional, and diseases is read as a list of texts.
  const json& p = RequiredObject(args, "patient");
  PatientFacts facts;
  facts.species = OptionalString(p, "species").value_or("");
  facts.life_stage = OptionalString(p, "life_stage").value_or("");
  facts.condition = OptionalString(p, "condition").value_or("");
  facts.birth_date = OptionalString(p, "birth_date");
  facts.diseases = ReadTexts(p, "diseases");
  return facts;
}

}  // namespace

const CallTable& SpecialtyCalls() {
  // Built once on the first call and never deleted, so the returned reference stays valid for the
  // life of the process.
  static const CallTable* const kTable = new CallTable{
      "specialties",
      {
          {"specialties",
           {},
           [](const json&) -> json {
             // Each specialty in Catalogue() order, with its groups and its pattern.
             json out = json::array();
             for (const Specialty& s : Catalogue()) {
               out.push_back({{"code", s.code},
                              {"label", s.label},
                              {"groups", TextsJson(s.groups)},
                              {"pattern", s.pattern}});
             }
             return out;
           }},
          {"userSpecialties",
           {"stored"},
           [](const json& a) -> json {
             return TextsJson(KnownSpecialties(ReadTexts(a, "stored")));
           }},
          {"specialtyGroups",
           {"codes"},
           [](const json& a) -> json { return TextsJson(GroupsOf(ReadTexts(a, "codes"))); }},
          {"specialtyNameMatches",
           {"name", "codes"},
           [](const json& a) -> json {
             return NameMatches(RequiredString(a, "name"), ReadTexts(a, "codes"));
           }},
          {"bringForward",
           {"items", "codes", "nameKey?"},
           [](const json& a) -> json {
             // Items may be bare strings or objects. An object's name is read from nameKey, which
             // defaults to "name"; if that key is missing the name is "". names therefore holds
             // exactly one entry per item.
             const json& items = RequiredArray(a, "items");
             const std::string key = OptionalString(a, "nameKey").value_or("name");
             std::vector<std::string> names;
             for (const json& item : items) {
               if (item.is_string()) {
                 names.push_back(item.get<std::string>());
               } else {
                 names.push_back(OptionalString(item, key).value_or(""));
               }
             }
             json out = json::array();
             // BringForward answers with indices into names. Because names lines up with items,
             // each index picks the original item, and objects come back whole in the new order.
             for (std::size_t i : BringForward(names, ReadTexts(a, "codes"))) {
               out.push_back(items[i]);
             }
             return out;
           }},
          {"patientFitsSpecialty",
           {"patient", "code", "today"},
           [](const json& a) -> json {
             const std::string today = RequiredString(a, "today");
             // today is checked as an ISO date before PatientFits runs. A bad value throws a
             // Failure that quotes the text.
             if (!js::DayNumber(today)) {
               throw Failure("today is not a valid ISO date: \"" + today + "\"");
             }
             return PatientFits(ReadPatientFacts(a), RequiredString(a, "code"), today);
           }},
      }};
  return *kTable;
}

}  // namespace zelvana::dispatch
