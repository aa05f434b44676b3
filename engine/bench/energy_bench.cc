// Speed of the energy requirement, natively and through the JSON boundary.
// Run on demand: make bench-engine.
#include <benchmark/benchmark.h>

#include <string>

#include "zelvana/dispatch.h"
#include "zelvana/energy.h"

namespace {

zelvana::PatientProfile AdultDog() {
  zelvana::PatientProfile profile;
  profile.id = "p1";
  profile.species = zelvana::Species::kDog;
  profile.life_stage = zelvana::LifeStage::kAdult;
  profile.current_weight_kg = 10;
  return profile;
}

// Starts from the adult dog and changes the life stage and weight, then adds ages and an ideal
// weight.
zelvana::PatientProfile GrowingPuppy() {
  zelvana::PatientProfile profile = AdultDog();
  profile.life_stage = zelvana::LifeStage::kPuppy;
  profile.current_weight_kg = 12;
  profile.age_months = 4;
  profile.age_days = 130;
  profile.ideal_weight_kg = 30;
  return profile;
}

void BM_EnergyRequirementOldSystem(benchmark::State& state) {
  const auto profile = AdultDog();
  for (auto _ : state) benchmark::DoNotOptimize(zelvana::EnergyRequirement(profile));
}
BENCHMARK(BM_EnergyRequirementOldSystem);

void BM_EnergyRequirementGrowth(benchmark::State& state) {
  const auto profile = GrowingPuppy();
  for (auto _ : state) benchmark::DoNotOptimize(zelvana::EnergyRequirement(profile));
}
BENCHMARK(BM_EnergyRequirementGrowth);

void BM_EnergyRequirementThroughDispatcher(benchmark::State& state) {
  // The same patient as GrowingPuppy, so this timing compares with BM_EnergyRequirementGrowth and
  // adds only the JSON parsing and serialising.
  const std::string args =
      R"({"profile":{"id":"p1","species":"cao","lifeStage":"filhote","currentWeightKg":12,)"
      R"("ageMonths":4,"ageDays":130,"idealWeightKg":30}})";
  for (auto _ : state) benchmark::DoNotOptimize(zelvana::Call("energyRequirement", args));
}
BENCHMARK(BM_EnergyRequirementThroughDispatcher);

}  // namespace

// The single main of the bench binary; it runs the benchmarks registered by every file linked into
// it.
BENCHMARK_MAIN();
