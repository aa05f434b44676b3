// Body composition and weight goals: body fat from two tape measurements, the
// ideal weight at a target fat, the fat class, the change between two
// weighings, the time to the ideal weight, and the body assessment's helpers
// (ideal weight from the body condition score or from the breed, the overall
// muscle grade).
#ifndef ZELVANA_BODY_H_
#define ZELVANA_BODY_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelvana/energy.h"
#include "zelvana/profile.h"

namespace zelvana::body {

enum class Sex { kFemale, kMale };  // "femea", "macho"
std::optional<Sex> ParseSex(std::string_view code);

// Tape measurements in cm. The dog's formula reads the pelvic circumference
// and the sex; the cat's the chest circumference (9th rib); both the length
// from the calcaneus to the patellar ligament (left hind limb, standing).
struct Measurements {
  std::string patient_id;
  Species species = Species::kDog;
  std::optional<Sex> sex;
  std::optional<double> thoracic_cm;
  std::optional<double> pelvic_cm;
  std::optional<double> hock_patella_cm;
};

struct BodyFat {
  std::string patient_id;
  double body_fat_pct = 0;
  std::string formula;
  bool validated = false;
};

// Body fat in percent. Throws CalculationInputError for a missing
// measurement, a dog without sex, or a result not strictly between 0 and 75
// ("O resultado (80.0%) está fora do possível. Confira as medidas.").
// Example: female dog, MP 30, CP 60 -> 8.2, "Cão fêmea: −1,4 × MP + 0,77 × CP + 4".
BodyFat ComputeBodyFat(const Measurements& m, Language language = Language::kPortuguese);

// Weight at a target fat, kg = weight × (1 − fat/100) ÷ (1 − target/100).
// Example: 20 kg at 35 % for 20 % -> 16.25.
double IdealWeightAtFat(double weight_kg, double fat_pct, double target_pct = 20);

// Lean mass, kg = weight × (1 − fat/100); the same checks as above.
double LeanMass(double weight_kg, double fat_pct);

// "abaixo" (< 15), "ideal" (< 25), "acima" (< 35), "obeso".
std::string_view FatClass(double fat_pct);

struct WeightChange {
  std::string patient_id;
  double kg = 0;
  double pct = 0;
};
WeightChange ComputeWeightChange(std::string_view patient_id, double earlier_kg, double later_kg);

struct Weighing {
  std::string date;  // ISO; an unreadable date is skipped
  double kg = 0;
};

struct TimeToIdeal {
  std::string patient_id;
  double current_kg = 0;
  double ideal_kg = 0;
  double to_lose_kg = 0;
  double rate_min = 0;
  double rate_max = 0;
  double weeks_fast = 0;
  double weeks_slow = 0;
  std::optional<double> current_rate;
  std::optional<double> weeks_at_current_rate;
  bool validated = false;
};

// None without an ideal weight above zero or when the current weight is at
// most 1.01 × the ideal. The present rate compares the newest weighing with
// the oldest one 14 to 90 days before it.
std::optional<TimeToIdeal> ComputeTimeToIdeal(std::string_view patient_id, Species species,
                                              std::optional<double> current_kg,
                                              std::optional<double> ideal_kg,
                                              const std::vector<Weighing>& history);

struct ScoreIdeal {
  double ideal_kg = 0;
  double change_percent = 0;
  std::string source;
  bool validated = false;
};

// Ideal weight from the body condition score (1 to 9).
// Example: 20 kg, score 8 -> 12.5, "ECC 8/9: −37,5% sobre o peso atual (tabela do Prof. Tavro)".
ScoreIdeal IdealWeightFromScore(std::optional<double> current_kg, std::optional<double> score,
                                Language language = Language::kPortuguese);

// "+33%", "−16%", "−37,5%"; none for 4 and 5 and for anything but 1 to 9.
std::optional<std::string> ScoreChangeLabel(std::optional<double> score);

struct Breed {
  std::string name;
  std::optional<double> female_kg;
  std::optional<double> male_kg;
};

struct BreedIdeal {
  double ideal_kg = 0;
  std::optional<double> range_min;
  std::optional<double> range_max;
  std::string source;
  bool validated = false;
};

// Expected adult weight from the breed and the sex (none when the breed has
// no weight). Without the sex's own weight, the mean of both with the range.
std::optional<BreedIdeal> IdealWeightFromBreed(const Breed& breed, std::optional<Sex> sex,
                                               Language language = Language::kPortuguese);

// Muscle grades from best to worst, and the body regions in their numbered
// order.
std::optional<int> MuscleGradeRank(std::string_view grade);  // "normal" 0 … "grave" 3
std::string_view MuscleGradeCode(int rank);
bool IsMuscleRegion(std::string_view region);

// The worst grade among the assessed regions, or none.
std::optional<std::string_view> OverallMuscleGrade(const std::vector<std::string>& grades);

}  // namespace zelvana::body

#endif  // ZELVANA_BODY_H_
