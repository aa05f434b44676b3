/*
 * Computes a daily water need either from body weight or from diet energy, then the amount left to
 * offer once water already in the food is taken off.
 */
#include <algorithm>

#include "zelvana/energy.h"
#include "zelvana/errors.h"

namespace zelvana {

double WaterByWeight(double weight_kg, double ml_per_kg) {
  RequirePositive(weight_kg, "Peso");
  RequirePositive(ml_per_kg, "ml por kg");
  return weight_kg * ml_per_kg;
}

double WaterByEnergy(double kcal, Species species, std::optional<double> ml_per_kcal) {
  RequirePositive(kcal, "Calorias da dieta");
  // Without an explicit rate, dogs default to 1.5 ml per kcal and every other species to 1.3.
  const double per_kcal =
      RequirePositive(ml_per_kcal.value_or(species == Species::kDog ? 1.5 : 1.3), "ml por kcal");
  return kcal * per_kcal;
}

std::optional<double> WaterToOffer(std::optional<double> need_ml,
                                   std::optional<double> moisture_g) {
  // The negated comparison also rejects NaN, which fails every comparison.
  if (!need_ml || !(*need_ml >= 0)) {
    return std::nullopt;
  }
  if (!moisture_g || !(*moisture_g >= 0)) {
    return std::nullopt;
  }
  return std::max(0.0, *need_ml - *moisture_g);
}

}  // namespace zelvana
