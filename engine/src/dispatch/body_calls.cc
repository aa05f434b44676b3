// Dispatcher names of body composition, weight goals and the body assessment.
#include <limits>

#include "dispatch/call_table.h"
#include "dispatch/json_args.h"
#include "zelvana/body.h"
#include "zelvana/errors.h"

namespace zelvana::dispatch {
namespace {

using nlohmann::json;
using namespace body;

// Quiet NaN passes through arithmetic without raising, so a missing checked argument reaches the
// body functions as a value rather than stopping the call here.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An absent "lang" reads as "pt". Any other code, including an empty string, goes to Malformed. No
// value is returned after that call, so the function relies on Malformed not returning.
Language ReadLanguage(const json& args) {
  const auto lang = OptionalString(args, "lang").value_or("pt");
  if (lang == "pt") return Language::kPortuguese;
  if (lang == "es") return Language::kSpanish;
  Malformed("lang", "expected \"pt\" or \"es\"");
}

// An absent key and an empty string both mean "sex not given" and return nullopt. A non-empty code
// that ParseSex rejects throws, so a mistyped code is never quietly treated as an unknown sex.
std::optional<Sex> ReadSex(const json& args, std::string_view key) {
  const std::optional<std::string> code = OptionalString(args, key);
  if (!code || code->empty()) return std::nullopt;
  const std::optional<Sex> sex = ParseSex(*code);
  if (!sex) Malformed(key, "unknown code \"" + *code + "\"");
  return sex;
}

// A number the rule checks itself: absent reads as NaN, which every check refuses.
double Checked(const json& args, std::string_view key) {
  return OptionalNumber(args, key).value_or(kNaN);
}

// Only patientId and species are required; a missing one throws through the Required readers. The
// three measurements are passed on as optionals, and the answer reports which formula
// ComputeBodyFat used and whether it is validated.
json BodyFatCall(const json& a) {
  Measurements m;
  m.patient_id = RequiredString(a, "patientId");
  m.species = RequiredCode(a, "species", ParseSpecies);
  m.sex = ReadSex(a, "sex");
  m.thoracic_cm = OptionalNumber(a, "thoracicCm");
  m.pelvic_cm = OptionalNumber(a, "pelvicCm");
  m.hock_patella_cm = OptionalNumber(a, "hockPatellaCm");
  const BodyFat r = ComputeBodyFat(m, ReadLanguage(a));
  return {{"patientId", r.patient_id},
          {"bodyFatPct", Number(r.body_fat_pct)},
          {"formula", r.formula},
          {"validated", r.validated}};
}

// History rows are read loosely: a row where OptionalString gives no date or ReadNumber gives no
// kg is skipped rather than refused. Only rows with both values reach ComputeTimeToIdeal.
json TimeToIdealCall(const json& a) {
  const json& p = RequiredObject(a, "patient");
  std::vector<Weighing> history;
  for (const json& entry : RequiredArray(a, "history")) {
    const std::optional<std::string> date = OptionalString(entry, "date");
    const std::optional<double> kg = ReadNumber(Find(entry, "kg"), "history.kg");
    if (date && kg) history.push_back({*date, *kg});
  }
  // The patient id defaults to an empty string, and both weights stay optional. When
  // ComputeTimeToIdeal yields nothing, the call answers JSON null instead of an error.
  const auto r = ComputeTimeToIdeal(
      OptionalString(p, "id").value_or(""), RequiredCode(p, "species", ParseSpecies),
      OptionalNumber(p, "currentWeightKg"), OptionalNumber(p, "idealWeightKg"), history);
  if (!r) return nullptr;
  json out = {{"patientId", r->patient_id},         {"currentKg", Number(r->current_kg)},
              {"idealKg", Number(r->ideal_kg)},     {"toLoseKg", Number(r->to_lose_kg)},
              {"rateMin", Number(r->rate_min)},     {"rateMax", Number(r->rate_max)},
              {"weeksFast", Number(r->weeks_fast)}, {"weeksSlow", Number(r->weeks_slow)}};
  // These two fields are optional in the result, unlike the fixed numbers above, so they go
  // through PutOptional rather than Number.
  PutOptional(out, "currentRate", r->current_rate);
  PutOptional(out, "weeksAtCurrentRate", r->weeks_at_current_rate);
  out["validated"] = r->validated;
  return out;
}

// The nested breed object is checked here against its own three keys. RejectUndeclared only walks
// the top-level arguments, so without this check an unknown key inside "breed" would pass
// unnoticed.
json BreedCall(const json& a) {
  const json& b = RequiredObject(a, "breed");
  RejectUnknownKeys(b, "breed", {"name", "femaleKg", "maleKg"});
  Breed breed{RequiredString(b, "name"), OptionalNumber(b, "femaleKg"),
              OptionalNumber(b, "maleKg")};
  const auto r = IdealWeightFromBreed(breed, ReadSex(a, "sex"), ReadLanguage(a));
  if (!r) return nullptr;
  json out = {{"idealKg", Number(r->ideal_kg)}};
  // rangeKg is written only when both ends exist. A range with one side present is left out
  // entirely rather than written half-open.
  if (r->range_min && r->range_max) {
    out["rangeKg"] = {{"min", Number(*r->range_min)}, {"max", Number(*r->range_max)}};
  }
  out["source"] = r->source;
  out["validated"] = r->validated;
  return out;
}

// Every key must name a known region, even when its value is null. Null marks a cleared point and
// adds no grade. Any other value must be a string that MuscleGradeRank accepts, or the call
// throws. The answer is null when OverallMuscleGrade returns nothing.
json MuscleCall(const json& a) {
  const json& regions = RequiredObject(a, "regions");
  std::vector<std::string> grades;
  for (const auto& item : regions.items()) {
    if (!IsMuscleRegion(item.key())) Malformed("regions", "unknown region \"" + item.key() + "\"");
    if (item.value().is_null()) continue;  // a cleared point
    // is_string is tested first, so get<std::string> is never reached for a non-string value; that
    // call would throw nlohmann's own type error instead of the Malformed message.
    if (!item.value().is_string() || !MuscleGradeRank(item.value().get<std::string>())) {
      Malformed("regions", "unknown grade for \"" + item.key() + "\"");
    }
    grades.push_back(item.value().get<std::string>());
  }
  const auto overall = OverallMuscleGrade(grades);
  return overall ? json(*overall) : json(nullptr);
}

}  // namespace

// The table is allocated once, on first use, and never destroyed. FindCall keeps pointers to its
// entries and views of their names, and these stay valid for the life of the process. Names ending
// in "?" are optional for Declares; a key missing from a list is refused by RejectUndeclared.
const CallTable& BodyCalls() {
  static const CallTable* const kTable = new CallTable{
      "body",
      {
          {"bodyFat",
           {"patientId", "species", "sex?", "thoracicCm?", "pelvicCm?", "hockPatellaCm?", "lang?"},
           BodyFatCall},
          {"idealWeightAtFat",
           {"weightKg", "fatPct", "targetPct?"},
           [](const json& a) -> json {
             // An absent targetPct defaults to 20. weightKg and fatPct go through Checked, so a
             // missing one arrives at IdealWeightAtFat as NaN.
             return Number(IdealWeightAtFat(Checked(a, "weightKg"), Checked(a, "fatPct"),
                                            OptionalNumber(a, "targetPct").value_or(20)));
           }},
          {"leanMass",
           {"weightKg", "fatPct"},
           [](const json& a) -> json {
             return Number(LeanMass(Checked(a, "weightKg"), Checked(a, "fatPct")));
           }},
          {"fatClass",
           {"fatPct"},
           [](const json& a) -> json { return FatClass(Checked(a, "fatPct")); }},
          {"weightChange",
           {"patientId", "earlierKg", "laterKg"},
           [](const json& a) -> json {
             // patientId defaults to an empty string. Both weights arrive as NaN when absent, and
             // the result echoes the id with the change in kg and in percent.
             const WeightChange c =
                 ComputeWeightChange(OptionalString(a, "patientId").value_or(""),
                                     Checked(a, "earlierKg"), Checked(a, "laterKg"));
             return {{"patientId", c.patient_id}, {"kg", Number(c.kg)}, {"pct", Number(c.pct)}};
           }},
          {"timeToIdeal", {"patient", "history"}, TimeToIdealCall},
          {"idealWeightFromScore",
           {"currentKg", "score", "lang?"},
           [](const json& a) -> json {
             // currentKg and score are handed over as optionals, so IdealWeightFromScore decides
             // what a missing value means.
             const ScoreIdeal r = IdealWeightFromScore(OptionalNumber(a, "currentKg"),
                                                       OptionalNumber(a, "score"), ReadLanguage(a));
             return {{"idealKg", Number(r.ideal_kg)},
                     {"changePercent", Number(r.change_percent)},
                     {"source", r.source},
                     {"validated", r.validated}};
           }},
          {"scoreChangeLabel",
           {"score"},
           [](const json& a) -> json {
             // The answer is null when ScoreChangeLabel has no label for the score.
             const auto label = ScoreChangeLabel(OptionalNumber(a, "score"));
             return label ? json(*label) : json(nullptr);
           }},
          {"idealWeightFromBreed", {"breed", "sex?", "lang?"}, BreedCall},
          {"overallMuscleGrade", {"regions"}, MuscleCall},
      }};
  return *kTable;
}

}  // namespace zelvana::dispatch
