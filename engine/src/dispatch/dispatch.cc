/*
 * Turns a call name and its JSON argument text into JSON answer text, for the patient-profile,
 * energy and internal call tables. Call looks the name up in the call tables, parses the
 * arguments, refuses undeclared keys and runs the entry's handler, wrapping its result as {"ok":
 * …}. Anything thrown on the way becomes {"error": {"kind", "message"}}. Each handler reads its
 * arguments with the json_args readers, which throw on bad input, turns them into engine types
 * such as PatientProfile, calls one engine function and writes the result back with Number and
 * PutOptional. Each table is built on first use and kept for the life of the process.
 */
#include "zelvana/dispatch.h"

#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "dispatch/call_table.h"
#include "dispatch/json_args.h"
#include "energy/formulas.h"
#include "zelvana/energy.h"
#include "zelvana/errors.h"
#include "zelvana/numerics.h"
#include "zelvana/profile.h"

namespace zelvana {
namespace {

using nlohmann::json;
using namespace dispatch;  // argument readers and result writers

// Codes that may be absent; the patient record's empty choice ("") is absent.
template <class T>
std::optional<T> OptionalCode(const json& args, std::string_view key,
                              std::optional<T> (*parse)(std::string_view)) {
  const auto code = OptionalString(args, key);
  // An empty string counts as a missing key, so the record's empty choice "" gives an absent code
  // and not an unknown-code error.
  if (!code || code->empty()) {
    return std::nullopt;
  }
  const auto value = parse(*code);
  // A code that is not empty but that the parser does not know is an error, not an absent value;
  // Malformed throws, so control never reaches the return with an empty value.
  if (!value) {
    Malformed(key, "unknown code \"" + *code + "\"");
  }
  return value;
}

PatientProfile ReadProfile(const json& args) {
  const json& p = RequiredObject(args, "profile");
  // Unknown fields are refused, so a misspelt field such as "idealWeigthKg" is reported instead of
  // silently leaving its value absent.
  RejectUnknownKeys(
      p, "profile",
      {"id", "species", "lifeStage", "currentWeightKg", "ageMonths", "ageDays", "idealWeightKg",
       "condition", "pregnantWeek", "lactationWeek", "litterSize", "breedSize", "activityFactor"});
  PatientProfile profile;
  profile.id = RequiredString(p, "id");
  profile.species = RequiredCode(p, "species", ParseSpecies);
  profile.life_stage = RequiredCode(p, "lifeStage", ParseLifeStage);
  profile.current_weight_kg = RequiredNumber(p, "currentWeightKg");
  // Ages are read as integers, so a fractional age such as 3.5 days is refused by the reader
  // before the sign check below.
  profile.age_months = OptionalInteger(p, "ageMonths");
  profile.age_days = OptionalInteger(p, "ageDays");
  // Ages are whole and never negative (an unknown age is absent); a negative
  // one would otherwise pass for a newborn in the growth and neonatal rules.
  if (profile.age_months && *profile.age_months < 0) {
    Malformed("ageMonths", "expected an integer >= 0");
  }
  if (profile.age_days && *profile.age_days < 0) {
    Malformed("ageDays", "expected an integer >= 0");
  }
  // Each optional field reads JSON null the same as a missing key, so a null idealWeightKg or
  // condition leaves the profile field empty.
  profile.ideal_weight_kg = OptionalNumber(p, "idealWeightKg");
  profile.condition = OptionalCode(p, "condition", ParseCondition);
  profile.pregnant_week = OptionalNumber(p, "pregnantWeek");
  profile.lactation_week = OptionalNumber(p, "lactationWeek");
  profile.litter_size = OptionalNumber(p, "litterSize");
  profile.breed_size = OptionalCode(p, "breedSize", ParseBreedSize);
  profile.activity_factor = OptionalNumber(p, "activityFactor");
  return profile;
}

PatientRecord ReadPatientRecord(const json& args) {
  const json& p = RequiredObject(args, "patient");
  // Unlike the profile, the stored record carries a birth date instead of ages and no current
  // weight; buildProfile takes the weight and today's date as separate arguments.
  RejectUnknownKeys(p, "patient",
                    {"id", "species", "lifeStage", "birthDate", "idealWeightKg", "condition",
                     "pregnantWeek", "lactationWeek", "litterSize", "breedSize", "activityFactor"});
  PatientRecord record;
  record.id = RequiredString(p, "id");
  record.species = RequiredCode(p, "species", ParseSpecies);
  record.life_stage = RequiredCode(p, "lifeStage", ParseLifeStage);
  record.birth_date = OptionalString(p, "birthDate");
  record.ideal_weight_kg = OptionalNumber(p, "idealWeightKg");
  record.condition = OptionalCode(p, "condition", ParseCondition);
  record.pregnant_week = OptionalNumber(p, "pregnantWeek");
  record.lactation_week = OptionalNumber(p, "lactationWeek");
  record.litter_size = OptionalNumber(p, "litterSize");
  record.breed_size = OptionalCode(p, "breedSize", ParseBreedSize);
  record.activity_factor = OptionalNumber(p, "activityFactor");
  return record;
}

// The view points into `text`, so the optional must outlive it; the handlers pass the temporary
// from OptionalString straight into the call, where it lives until the end of that full
// expression.
std::optional<std::string_view> AsView(const std::optional<std::string>& text) {
  if (!text) {
    return std::nullopt;
  }
  return std::string_view(*text);
}

// ---- writing results ----

json OptionalNumberJson(std::optional<double> x) { return x ? Number(*x) : json(nullptr); }

// Required fields are always written; ages and the two codes are written only when present, with
// the codes turned back into their text form.
json ProfileJson(const PatientProfile& p) {
  json out = {{"id", p.id},
              {"species", SpeciesCode(p.species)},
              {"lifeStage", LifeStageCode(p.life_stage)},
              {"currentWeightKg", Number(p.current_weight_kg)}};
  if (p.age_months) {
    out["ageMonths"] = *p.age_months;
  }
  if (p.age_days) {
    out["ageDays"] = *p.age_days;
  }
  PutOptional(out, "idealWeightKg", p.ideal_weight_kg);
  if (p.condition) {
    out["condition"] = ConditionCode(*p.condition);
  }
  PutOptional(out, "pregnantWeek", p.pregnant_week);
  PutOptional(out, "lactationWeek", p.lactation_week);
  PutOptional(out, "litterSize", p.litter_size);
  if (p.breed_size) {
    out["breedSize"] = BreedSizeCode(*p.breed_size);
  }
  PutOptional(out, "activityFactor", p.activity_factor);
  return out;
}

// Also used by internal.normaliseFormulaResult, so both paths give energy results the same shape.
json EnergyJson(const EnergyResult& r) {
  json out = {{"patientId", r.patient_id},
              {"weightBasis", WeightBasisCode(r.weight_basis)},
              {"weightUsedKg", Number(r.weight_used_kg)},
              {"restingKcal", Number(r.resting_kcal)},
              {"factor", Number(r.factor)},
              {"factorSource", r.factor_source},
              {"factorValidated", r.factor_validated},
              {"maintenanceKcal", Number(r.maintenance_kcal)}};
  PutOptional(out, "energyFactor", r.energy_factor);
  PutOptional(out, "exponent", r.exponent);
  return out;
}

json FormulaJson(const energy::FormulaResult& r) {
  json out = {{"patientId", r.patient_id},
              {"weightUsedKg", Number(r.weight_used_kg)},
              {"maintenanceKcal", Number(r.maintenance_kcal)},
              {"source", r.source},
              {"validated", r.validated}};
  PutOptional(out, "weekFactor", r.week_factor);
  return out;
}

json NeonatalJson(const NeonatalEnergy& r) {
  return {{"patientId", r.patient_id},
          {"weightUsedKg", Number(r.weight_used_kg)},
          {"minKcal", Number(r.min_kcal)},
          {"maxKcal", Number(r.max_kcal)},
          {"maintenanceKcal", Number(r.maintenance_kcal)},
          {"feedingsPerDay", r.feedings_per_day},
          {"source", r.source},
          {"validated", r.validated}};
}

Language ReadLanguage(const json& args) {
  const std::string lang = RequiredString(args, "lang");
  // Only these two codes are accepted; any other, such as "en", throws an error that names the
  // accepted codes.
  if (lang == "pt") {
    return Language::kPortuguese;
  }
  if (lang == "es") {
    return Language::kSpanish;
  }
  Malformed("lang", "expected \"pt\" or \"es\"");
}

// ---- handlers ----

json BuildProfileCall(const json& a) {
  const PatientRecord patient = ReadPatientRecord(a);
  const auto weight = OptionalNumber(a, "latestWeightKg");
  const std::string today = RequiredString(a, "today");
  const auto stand_by = Find(a, "standBy");
  // standBy, when present, must be a real boolean; a number or text such as "true" is refused
  // rather than read as truthy.
  if (stand_by != nullptr && !stand_by->is_boolean()) {
    Malformed("standBy", "expected a boolean");
  }
  auto profile = BuildProfile(patient, weight, today);
  // The stand-by profile is used only when BuildProfile gives none and standBy is true; with
  // standBy false or absent the answer is null.
  if (!profile && stand_by != nullptr && stand_by->get<bool>()) {
    profile = StandByProfile(patient);
  }
  return profile ? ProfileJson(*profile) : json(nullptr);
}

json PositiveNumberCheckCall(const json& a) {
  // value may be absent and is passed to RequirePositive as the optional, with label naming the
  // quantity in its message; a NaN value is refused, and an accepted value is returned as a
  // number.
  return Number(RequirePositive(OptionalNumber(a, "value"), RequiredString(a, "label")));
}

json WeightByBasisCall(const json& a) {
  return Number(WeightByBasis(ReadProfile(a), RequiredCode(a, "basis", ParseWeightBasis)));
}

json WholeMonthsOfAgeCall(const json& a) {
  const auto months =
      WholeMonthsOfAge(AsView(OptionalString(a, "birthDate")), RequiredString(a, "today"));
  // Both the missing birth date and a result the engine cannot compute come back as JSON null.
  return months ? json(*months) : json(nullptr);
}

json WholeDaysOfAgeCall(const json& a) {
  const auto days =
      WholeDaysOfAge(AsView(OptionalString(a, "birthDate")), RequiredString(a, "today"));
  return days ? json(*days) : json(nullptr);
}

json SuggestLifeStageCall(const json& a) {
  const auto stage =
      SuggestLifeStage(AsView(OptionalString(a, "birthDate")), RequiredString(a, "today"));
  return stage ? json(LifeStageCode(*stage)) : json(nullptr);
}

json WeightPlausibilityCall(const json& a) {
  const auto issue = CheckWeightPlausibility(RequiredCode(a, "species", ParseSpecies),
                                             RequiredNumber(a, "weightKg"));
  // A plausible weight gives null; otherwise the answer holds the species maximum and, when the
  // engine gives one, the reading of the weight as grams.
  if (!issue) {
    return nullptr;
  }
  json out = {{"max", Number(issue->max_kg)}};
  PutOptional(out, "asGramsKg", issue->as_grams_kg);
  return out;
}

// Formats with the engine's JavaScript number rules; a non-finite value sent as text such as
// "-Infinity" comes back as that text.
json CommaNumberCall(const json& a) { return js::CommaNumber(RequiredNumber(a, "value")); }

json RestingEnergyCall(const json& a) {
  return Number(RestingEnergy(RequiredNumber(a, "weightKg")));
}

json EnergyRequirementCall(const json& a) { return EnergyJson(EnergyRequirement(ReadProfile(a))); }

json OldSystemEnergyCall(const json& a) {
  const PatientProfile profile = ReadProfile(a);
  const double coefficient = RequiredNumber(a, "coefficient");
  // Without weightBasis the current weight is used.
  const auto basis = OptionalCode(a, "weightBasis", ParseWeightBasis);
  const OldSystemEnergy r =
      OldSystemEnergyFor(profile, coefficient, basis.value_or(WeightBasis::kCurrent));
  return {{"patientId", r.patient_id},
          {"weightBasis", WeightBasisCode(r.weight_basis)},
          {"weightUsedKg", Number(r.weight_used_kg)},
          {"exponent", Number(r.exponent)},
          {"factor", Number(r.factor)},
          {"maintenanceKcal", Number(r.maintenance_kcal)},
          {"validated", false}};
}

json DefaultOldSystemCoefficientCall(const json& a) {
  const DefaultCoefficient r = DefaultOldSystemCoefficient(ReadProfile(a));
  json out = {{"factor", Number(r.factor)}, {"fromActivity", r.from_activity}};
  if (r.range) {
    // The range, when present, is written as a two-element array [low, high].
    out["range"] = {Number(r.range->first), Number(r.range->second)};
  }
  return out;
}

json ActivityLevelsCall(const json& a) {
  json out = json::array();
  for (const ActivityLevel& level : ActivityLevels(RequiredCode(a, "species", ParseSpecies))) {
    out.push_back({{"id", level.id}, {"value", Number(level.value)}, {"label", level.label}});
  }
  return out;
}

json NeonatalEnergyCall(const json& a) { return NeonatalJson(NeonatalEnergyFor(ReadProfile(a))); }

json NeonatalMilkVolumesCall(const json& a) {
  const PatientProfile profile = ReadProfile(a);
  const MilkVolumes r =
      NeonatalMilkVolumes(profile, OptionalNumber(a, "kcalPerMl").value_or(kDefaultMilkKcalPerMl));
  return {{"patientId", r.patient_id},
          {"kcalPerMl", Number(r.kcal_per_ml)},
          {"feedingsPerDay", r.feedings_per_day},
          {"mlPerDayMin", Number(r.ml_per_day_min)},
          {"mlPerDayMax", Number(r.ml_per_day_max)},
          {"mlPerFeedingMin", Number(r.ml_per_feeding_min)},
          {"mlPerFeedingMax", Number(r.ml_per_feeding_max)},
          {"validated", false}};
}

json WeaningStageCall(const json& a) {
  // ageDays is read as any number here, not as an integer; null when no weaning stage covers that
  // age.
  const auto stage = WeaningStageAt(RequiredNumber(a, "ageDays"));
  if (!stage) {
    return nullptr;
  }
  return {{"fromDay", stage->from_day},
          {"toDay", stage->to_day},
          {"milkPct", {Number(stage->milk_pct_min), Number(stage->milk_pct_max)}},
          {"solidPct", {Number(stage->solid_pct_min), Number(stage->solid_pct_max)}},
          {"goal", stage->goal},
          {"consistency", stage->consistency}};
}

json StomachCapacityCall(const json& a) {
  const StomachCapacity r = StomachCapacityFor(OptionalString(a, "patientId").value_or(""),
                                               RequiredNumber(a, "weightKg"));
  return {{"patientId", r.patient_id}, {"ml", Number(r.ml)}, {"validated", false}};
}

json WaterByWeightCall(const json& a) {
  return Number(
      WaterByWeight(RequiredNumber(a, "weightKg"), OptionalNumber(a, "mlPerKg").value_or(60)));
}

json WaterByEnergyCall(const json& a) {
  return Number(WaterByEnergy(RequiredNumber(a, "kcal"), RequiredCode(a, "species", ParseSpecies),
                              OptionalNumber(a, "mlPerKcal")));
}

json WaterToOfferCall(const json& a) {
  // Both inputs may be absent, and the answer is null whenever WaterToOffer gives no value.
  return OptionalNumberJson(
      WaterToOffer(OptionalNumber(a, "needMl"), OptionalNumber(a, "moistureG")));
}

json SourceForDisplayCall(const json& a) {
  return SourceForDisplay(RequiredString(a, "text"), ReadLanguage(a));
}

json GestationFormulaCall(const json& a) {
  return FormulaJson(energy::GestationFormula(ReadProfile(a)));
}

json LactationFormulaCall(const json& a) {
  return FormulaJson(energy::LactationFormula(ReadProfile(a)));
}

json ExoticCatFormulaCall(const json& a) {
  return FormulaJson(energy::ExoticCatFormula(ReadProfile(a)));
}

json ObeseCatFormulaCall(const json& a) {
  return FormulaJson(energy::ObeseCatFormula(ReadProfile(a)));
}

json GrowthFormulaCall(const json& a) { return FormulaJson(energy::GrowthFormula(ReadProfile(a))); }

json NormaliseFormulaResultCall(const json& a) {
  const PatientProfile profile = ReadProfile(a);
  const json& r = RequiredObject(a, "result");
  // Only these four fields of the result are read; every other FormulaResult field keeps its
  // default before Normalise turns it into an energy result.
  energy::FormulaResult result;
  result.patient_id = RequiredString(r, "patientId");
  result.weight_used_kg = RequiredNumber(r, "weightUsedKg");
  result.maintenance_kcal = RequiredNumber(r, "maintenanceKcal");
  result.source = RequiredString(r, "source");
  return EnergyJson(energy::Normalise(profile, result));
}

json RequireMenuOfPatientCall(const json& a) {
  // Returns null when the ids are accepted; a refusal arrives as a thrown error and is reported
  // with the kind PatientMismatchError.
  RequireMenuOfPatient(RequiredString(a, "menuPatientId"), RequiredString(a, "patientId"));
  return nullptr;
}

json CallTablesCall(const json& /*args*/) {
  json out = json::array();
  // Lists every entry in table order and then entry order, with its arguments as declared,
  // optional marks ("?") included.
  for (const dispatch::CallTable* table : dispatch::CallTables()) {
    for (const dispatch::CallEntry& entry : table->entries) {
      json args = json::array();
      for (std::string_view arg : entry.args) {
        args.push_back(arg);
      }
      out.push_back({{"module", table->module}, {"name", entry.name}, {"args", args}});
    }
  }
  return out;
}

json NumberTextsCall(const json& a) {
  const double value = RequiredNumber(a, "value");
  const auto digits = OptionalInteger(a, "fixedDigits").value_or(2);
  const auto precision = OptionalInteger(a, "precision").value_or(3);
  // Defaults are 2 fixed digits and 3 significant digits; the accepted ranges are 0–100 and 1–100,
  // and a bad value of either is reported under fixedDigits.
  if (digits < 0 || digits > 100 || precision < 1 || precision > 100) {
    Malformed("fixedDigits", "out of range");
  }
  return {{"string", js::NumberToString(value)},
          {"comma", js::CommaNumber(value)},
          {"fixed", js::ToFixed(value, digits)},
          {"precision", js::ToPrecision(value, precision)},
          {"round", js::NumberToString(js::MathRound(value))},
          {"hundredths", js::NumberToString(js::RoundHundredths(value))}};
}

}  // namespace

namespace dispatch {

const CallTable& ProfileCalls() {
  // An argument name ending in "?" is optional; the pointer is never deleted, so the table stays
  // valid for the whole run, and a function-local static is initialised once even when first
  // reached from several threads.
  static const CallTable* const kTable = new CallTable{
      "profile",
      {
          // ---- patient clinical profile ----
          {"buildProfile", {"patient", "latestWeightKg?", "today", "standBy?"}, BuildProfileCall},
          {"positiveNumberCheck", {"value?", "label"}, PositiveNumberCheckCall},
          {"weightByBasis", {"profile", "basis"}, WeightByBasisCall},
          {"wholeMonthsOfAge", {"birthDate?", "today"}, WholeMonthsOfAgeCall},
          {"wholeDaysOfAge", {"birthDate?", "today"}, WholeDaysOfAgeCall},
          {"suggestLifeStage", {"birthDate?", "today"}, SuggestLifeStageCall},
          {"weightPlausibility", {"species", "weightKg"}, WeightPlausibilityCall},
          {"commaNumber", {"value"}, CommaNumberCall},
      }};
  return *kTable;
}

const CallTable& EnergyCalls() {
  static const CallTable* const kTable = new CallTable{
      "energy",
      {
          // ---- energy ----
          {"restingEnergy", {"weightKg"}, RestingEnergyCall},
          {"energyRequirement", {"profile"}, EnergyRequirementCall},
          {"oldSystemEnergy", {"profile", "coefficient", "weightBasis?"}, OldSystemEnergyCall},
          {"defaultOldSystemCoefficient", {"profile"}, DefaultOldSystemCoefficientCall},
          {"activityLevels", {"species"}, ActivityLevelsCall},
          {"neonatalEnergy", {"profile"}, NeonatalEnergyCall},
          {"neonatalMilkVolumes", {"profile", "kcalPerMl?"}, NeonatalMilkVolumesCall},
          {"weaningStage", {"ageDays"}, WeaningStageCall},
          {"stomachCapacity", {"patientId", "weightKg"}, StomachCapacityCall},
          {"waterByWeight", {"weightKg", "mlPerKg?"}, WaterByWeightCall},
          {"waterByEnergy", {"kcal", "species", "mlPerKcal?"}, WaterByEnergyCall},
          {"waterToOffer", {"needMl?", "moistureG?"}, WaterToOfferCall},
          {"sourceForDisplay", {"text", "lang"}, SourceForDisplayCall},
      }};
  return *kTable;
}

const CallTable& InternalCalls() {
  // These names serve the golden table and tests; they sit in the call tables like any other and
  // so pass through the same argument checks.
  static const CallTable* const kTable = new CallTable{
      "internal",
      {
          // ---- internal entry points: the single formulas and guards, reachable
          // ---- for the golden table; the interface facade does not expose them.
          {"internal.gestationFormula", {"profile"}, GestationFormulaCall},
          {"internal.lactationFormula", {"profile"}, LactationFormulaCall},
          {"internal.exoticCatFormula", {"profile"}, ExoticCatFormulaCall},
          {"internal.obeseCatFormula", {"profile"}, ObeseCatFormulaCall},
          {"internal.growthFormula", {"profile"}, GrowthFormulaCall},
          {"internal.normaliseFormulaResult", {"profile", "result"}, NormaliseFormulaResultCall},
          {"internal.requireMenuOfPatient",
           {"menuPatientId", "patientId"},
           RequireMenuOfPatientCall},
          // The declared arguments of every name, table by table, so that tests
          // can hold the README and the interface facade to them.
          {"internal.callTables", {}, CallTablesCall},
          // The JavaScript number rules of one value, so that the golden table
          // checks them in both builds (their C libraries print differently).
          {"internal.numberTexts", {"value", "fixedDigits?", "precision?"}, NumberTextsCall},
      }};
  return *kTable;
}

}  // namespace dispatch

namespace {

std::string ErrorText(std::string_view kind, std::string_view message) {
  json error = {{"error", {{"kind", kind}, {"message", message}}}};
  // The replace handler turns invalid UTF-8 in a message, such as a function name echoed back,
  // into replacement characters instead of throwing while the error is being written.
  return error.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::string Call(std::string_view name, std::string_view args_json) {
  try {
    // The name is looked up before the arguments are parsed, so an unknown name is reported even
    // when the argument text is not valid JSON.
    const dispatch::CallEntry* entry = dispatch::FindCall(name);
    if (entry == nullptr) {
      return ErrorText("Error", "unknown function \"" + std::string(name) + "\"");
    }
    // With exceptions off, unparsable text gives a discarded value, which is not an object; so ""
    // and "[1]" both get the same error.
    const json args = json::parse(args_json, nullptr, /*allow_exceptions=*/false);
    if (!args.is_object()) {
      return ErrorText("Error", "arguments must be a JSON object");
    }
    // Undeclared keys are refused before the handler runs, so a misspelt argument is named before
    // any other check and never falls back to a default.
    dispatch::RejectUndeclared(*entry, args);
    const json result = {{"ok", entry->handler(args)}};
    // Replacement of invalid UTF-8 keeps the answer valid JSON when a handler echoes text
    // containing broken bytes.
    return result.dump(-1, ' ', false, json::error_handler_t::replace);
  } catch (const CalculationInputError& e) {
    return ErrorText("CalculationInputError", e.what());
  } catch (const PatientMismatchError& e) {
    return ErrorText("PatientMismatchError", e.what());
  } catch (const std::exception& e) {
    return ErrorText("Error", e.what());
  }
}

}  // namespace zelvana
