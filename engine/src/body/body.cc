// Body composition, weight goals and the body assessment's helpers.
#include "zelvana/body.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "zelvana/errors.h"
#include "zelvana/numerics.h"

namespace zelvana::body {
namespace {

// Absent, zero, negative and NaN values all fail, since NaN > 0 is false.
bool Positive(std::optional<double> value) { return value && *value > 0; }

bool Spanish(Language language) { return language == Language::kSpanish; }

// Percentage change from the current weight to the ideal, by score 1 to 9
// (the clinic's reference table).
constexpr std::array<double, 9> kScoreChange = {33, 22, 12, 0, 0, -16, -28, -37.5, -45};

// Fraction of body weight lost per week: slowest and fastest recommended.
struct Rates {
  double min;
  double max;
};
// A cat loses 0.5 % to 1 % of its weight a week. Every other species loses 1 % to 2 %.
Rates LossRates(Species species) {
  return species == Species::kCat ? Rates{0.005, 0.01} : Rates{0.01, 0.02};
}

// The grades run from best to worst. The index is the rank that MuscleGradeRank returns and
// OverallMuscleGrade compares.
constexpr std::array<std::string_view, 4> kGrades = {"normal", "leve", "moderado", "grave"};
constexpr std::array<std::string_view, 4> kRegions = {"temporal", "escapula", "lombar", "pelvico"};

// The score as a whole number 1 to 9, or none.
std::optional<int> ScoreIndex(std::optional<double> score) {
  // A fractional score such as 4.5, an out-of-range score, or an absent score gives none. The
  // tests show that NaN gives none too.
  if (!score || !js::IsInteger(*score) || *score < 1 || *score > 9) return std::nullopt;
  return static_cast<int>(*score);
}

// Weeks to go from `current` to `ideal` losing the fraction `rate` a week.
double WeeksAt(double current, double ideal, double rate) {
  // Solves current × (1 − rate)^weeks = ideal for weeks. For example, 22 kg to 16 kg at 2 % a week
  // gives ln(16/22) / ln(0.98) ≈ 15.8 weeks. The result is fractional.
  return std::log(ideal / current) / std::log(1 - rate);
}

}  // namespace

std::optional<Sex> ParseSex(std::string_view code) {
  if (code == "femea") return Sex::kFemale;
  if (code == "macho") return Sex::kMale;
  return std::nullopt;
}

// Both species need the hock-to-patella length. A dog also needs the pelvic circumference and its
// sex. Any species other than a dog takes the cat formula and needs the thoracic circumference.
BodyFat ComputeBodyFat(const Measurements& m, Language language) {
  if (!Positive(m.hock_patella_cm)) {
    throw CalculationInputError("Informe a medida do calcâneo ao ligamento patelar (cm).");
  }
  const double mp = *m.hock_patella_cm;
  BodyFat out;
  out.patient_id = m.patient_id;
  double r = 0;
  if (m.species == Species::kDog) {
    if (!Positive(m.pelvic_cm)) {
      throw CalculationInputError("Informe a circunferência pélvica (cm).");
    }
    const double cp = *m.pelvic_cm;
    // Sex is checked after the pelvic circumference, so a dog lacking both gets the pelvic
    // message.
    if (!m.sex) {
      throw CalculationInputError(
          "Para cães, a fórmula depende do sexo. Informe o sexo do paciente.");
    }
    if (*m.sex == Sex::kFemale) {
      r = -1.4 * mp + 0.77 * cp + 4;
      out.formula = Spanish(language) ? "Perra: −1,4 × MP + 0,77 × CP + 4"
                                      : "Cão fêmea: −1,4 × MP + 0,77 × CP + 4";
    } else {
      r = -1.7 * mp + 0.93 * cp + 5;
      out.formula = Spanish(language) ? "Perro macho: −1,7 × MP + 0,93 × CP + 5"
                                      : "Cão macho: −1,7 × MP + 0,93 × CP + 5";
    }
  } else {
    if (!Positive(m.thoracic_cm)) {
      throw CalculationInputError("Informe a circunferência torácica (cm).");
    }
    // For example, thoracic 30 and MP 12: 30 / 0.7062 = 42.48, minus 12 is 30.48, divided by
    // 0.9156 is 33.29, and minus 12 gives 21.3 %.
    r = ((*m.thoracic_cm / 0.7062) - mp) / 0.9156 - mp;
    out.formula = "Gato: ((CT ÷ 0,7062) − MP) ÷ 0,9156 − MP";
  }
  // Writing the test as a negated range makes NaN fail as well. Both ends are excluded, so 0 and
  // 75 are rejected, and the message shows the result to one decimal.
  if (!(r > 0 && r < 75)) {
    throw CalculationInputError("O resultado (" + js::ToFixed(r, 1) +
                                "%) está fora do possível. Confira as medidas.");
  }
  out.body_fat_pct = r;
  return out;
}

namespace {
void CheckWeightAndFat(double weight_kg, double fat_pct) {
  if (!(weight_kg > 0)) throw CalculationInputError("Peso atual deve ser maior que zero.");
  // A NaN weight or fat value fails these negated comparisons and throws.
  if (!(fat_pct >= 0 && fat_pct < 100)) {
    throw CalculationInputError("Percentual de gordura inválido.");
  }
}
}  // namespace

double IdealWeightAtFat(double weight_kg, double fat_pct, double target_pct) {
  CheckWeightAndFat(weight_kg, fat_pct);
  if (!(target_pct >= 0 && target_pct < 100)) {
    throw CalculationInputError("Gordura alvo inválida.");
  }
  // Lean mass is held constant. For example, 20 kg at 30 % fat is 14 kg lean, and at a 20 % target
  // the weight is 14 / 0.8 = 17.5 kg.
  return weight_kg * (1 - fat_pct / 100) / (1 - target_pct / 100);
}

double LeanMass(double weight_kg, double fat_pct) {
  CheckWeightAndFat(weight_kg, fat_pct);
  return weight_kg * (1 - fat_pct / 100);
}

// Bands: below 15 → abaixo; 15 to under 25 → ideal; 25 to under 35 → acima; 35 and up → obeso. NaN
// and negative values throw.
std::string_view FatClass(double fat_pct) {
  if (!(fat_pct >= 0)) throw CalculationInputError("Percentual de gordura inválido.");
  if (fat_pct < 15) return "abaixo";
  if (fat_pct < 25) return "ideal";
  if (fat_pct < 35) return "acima";
  return "obeso";
}

WeightChange ComputeWeightChange(std::string_view patient_id, double earlier_kg, double later_kg) {
  if (patient_id.empty()) throw CalculationInputError("Variação de peso sem paciente.");
  if (!(earlier_kg > 0 && later_kg > 0)) {
    throw CalculationInputError("Peso inválido para calcular a variação.");
  }
  // The percentage is relative to the earlier weight, so 20 kg to 19 kg gives −1 kg and −5 %.
  return {std::string(patient_id), later_kg - earlier_kg,
          (later_kg - earlier_kg) / earlier_kg * 100};
}

std::optional<TimeToIdeal> ComputeTimeToIdeal(std::string_view patient_id, Species species,
                                              std::optional<double> current_kg,
                                              std::optional<double> ideal_kg,
                                              const std::vector<Weighing>& history) {
  if (patient_id.empty()) {
    throw CalculationInputError("Tempo até o peso ideal: paciente sem identificação.");
  }
  if (!Positive(current_kg)) {
    throw CalculationInputError("Tempo até o peso ideal: peso atual inválido.");
  }
  const double current = *current_kg;
  // An estimate needs the current weight to exceed the ideal by more than 1 %. With an ideal of 16
  // kg, 16.16 kg gives none. An absent or non-positive ideal also gives none, but only after the
  // current weight has passed its check.
  if (!Positive(ideal_kg) || current <= 1.01 * *ideal_kg) return std::nullopt;
  const double ideal = *ideal_kg;
  const Rates rates = LossRates(species);
  TimeToIdeal out;
  out.patient_id = std::string(patient_id);
  out.current_kg = current;
  out.ideal_kg = ideal;
  out.to_lose_kg = current - ideal;
  out.rate_min = rates.min;
  out.rate_max = rates.max;
  // The fastest weekly rate reaches the ideal soonest, which is why weeks_fast uses rates.max.
  out.weeks_fast = WeeksAt(current, ideal, rates.max);
  out.weeks_slow = WeeksAt(current, ideal, rates.min);

  struct Dated {
    std::int64_t day;
    double kg;
  };
  std::vector<Dated> usable;
  for (const Weighing& w : history) {
    const std::optional<std::int64_t> day = js::DayNumber(w.date);
    // Weighings with an unreadable date or a non-positive weight are skipped.
    if (day && w.kg > 0) usable.push_back({*day, w.kg});
  }
  // Usable weighings are sorted oldest first, which the reference search below relies on.
  js::StableSort(usable, [](const Dated& a, const Dated& b) { return a.day - b.day; });
  if (usable.size() >= 2) {
    const Dated newest = usable.back();
    const Dated* reference = nullptr;
    for (const Dated& d : usable) {
      const std::int64_t before = newest.day - d.day;
      // The window is inclusive, 14 to 90 days before the newest weighing. The newest weighing
      // itself is 0 days back and is never chosen.
      if (before >= 14 && before <= 90) {
        reference = &d;
        break;  // sorted by date: the first in range is the oldest
      }
    }
    if (reference) {
      const double weeks = static_cast<double>(newest.day - reference->day) / 7;
      // Only a loss produces a rate. A gain or an unchanged weight leaves current_rate unset.
      if (newest.kg < reference->kg && weeks > 0) {
        // The loss is compounded weekly. For example, 20 kg to 19.5 kg over 14 days (2 weeks)
        // gives 1 − 0.975^(1/2) ≈ 1.26 % a week.
        const double rate = 1 - std::pow(newest.kg / reference->kg, 1 / weeks);
        out.current_rate = rate;
        // A zero rate would make WeeksAt divide by log(1) = 0.
        if (rate > 0) out.weeks_at_current_rate = WeeksAt(current, ideal, rate);
      }
    }
  }
  return out;
}

ScoreIdeal IdealWeightFromScore(std::optional<double> current_kg, std::optional<double> score,
                                Language language) {
  if (!Positive(current_kg)) {
    throw CalculationInputError("Peso atual deve ser maior que zero (recebido: " +
                                js::OptionalNumberToString(current_kg) + ").");
  }
  const std::optional<int> s = ScoreIndex(score);
  if (!s) {
    throw CalculationInputError(
        "O escore corporal vai de 1 a 9 (recebido: " + js::OptionalNumberToString(score) + ").");
  }
  ScoreIdeal out;
  // The score indexes the table from 1. Score 7 gives −28 %, so 20 kg becomes 14.4 kg.
  out.change_percent = kScoreChange[*s - 1];
  out.ideal_kg = *current_kg * (1 + out.change_percent / 100);
  const std::string head = "ECC " + std::to_string(*s) + "/9: ";
  if (out.change_percent == 0) {
    out.source = head + (Spanish(language) ? "peso adecuado" : "peso adequado");
  } else {
    // The sign is a plus for a gain and the Unicode minus for a loss, and it goes in front of the
    // magnitude written by CommaNumber.
    out.source = head + (out.change_percent > 0 ? "+" : "−") +
                 js::CommaNumber(std::fabs(out.change_percent)) +
                 (Spanish(language) ? "% sobre el peso actual (tabla del Prof. Tavro)"
                                    : "% sobre o peso atual (tabela do Prof. Tavro)");
  }
  return out;
}

std::optional<std::string> ScoreChangeLabel(std::optional<double> score) {
  const std::optional<int> s = ScoreIndex(score);
  if (!s) return std::nullopt;
  const double change = kScoreChange[*s - 1];
  if (change == 0) return std::nullopt;
  // The value is rounded to one decimal, so score 8 keeps its 37.5.
  const double shown = js::MathRound(std::fabs(change) * 10) / 10;
  return std::string(change > 0 ? "+" : "−") + js::CommaNumber(shown) + "%";
}

std::optional<BreedIdeal> IdealWeightFromBreed(const Breed& breed, std::optional<Sex> sex,
                                               Language language) {
  const bool es = Spanish(language);
  const bool has_female = Positive(breed.female_kg);
  const bool has_male = Positive(breed.male_kg);
  BreedIdeal out;
  // A weight matching the patient's sex wins. Otherwise both weights are averaged and a range is
  // given. Failing that, the single known weight is used whatever the sex. A zero weight counts as
  // absent.
  if (sex == Sex::kFemale && has_female) {
    out.ideal_kg = *breed.female_kg;
    out.source = breed.name + (es ? ", hembra adulta" : ", fêmea adulta");
  } else if (sex == Sex::kMale && has_male) {
    out.ideal_kg = *breed.male_kg;
    out.source = breed.name + ", macho adulto";
  } else if (has_female && has_male) {
    out.ideal_kg = (*breed.female_kg + *breed.male_kg) / 2;
    out.range_min = std::min(*breed.female_kg, *breed.male_kg);
    out.range_max = std::max(*breed.female_kg, *breed.male_kg);
    out.source = breed.name + (es ? ", adulto (hembra a macho)" : ", adulto (fêmea a macho)");
  } else if (has_female || has_male) {
    out.ideal_kg = has_female ? *breed.female_kg : *breed.male_kg;
    out.source = breed.name + ", adulto";
  } else {
    return std::nullopt;
  }
  return out;
}

std::optional<int> MuscleGradeRank(std::string_view grade) {
  for (std::size_t i = 0; i < kGrades.size(); ++i) {
    if (kGrades[i] == grade) return static_cast<int>(i);
  }
  return std::nullopt;
}

// at() throws std::out_of_range for any rank outside 0 to 3.
std::string_view MuscleGradeCode(int rank) { return kGrades.at(static_cast<std::size_t>(rank)); }

bool IsMuscleRegion(std::string_view region) {
  return std::find(kRegions.begin(), kRegions.end(), region) != kRegions.end();
}

std::optional<std::string_view> OverallMuscleGrade(const std::vector<std::string>& grades) {
  std::optional<int> worst;
  for (const std::string& g : grades) {
    const std::optional<int> rank = MuscleGradeRank(g);
    // Unknown grades are ignored and the highest rank, which is the worst grade, wins. An empty or
    // all-unknown list gives none.
    if (rank && (!worst || *rank > *worst)) worst = rank;
  }
  if (!worst) return std::nullopt;
  return MuscleGradeCode(*worst);
}

}  // namespace zelvana::body
