// Menu nutrient computation: a recipe (foods and grams) turned into its
// composition and into what the menu editor, food plans and prints show about
// it — energy by Atwater factors, values per 1000 kcal and per 100 g as fed and
// of dry matter, ash, the daily portion, the energy split, water, nutrient
// ratios, predicted urine pH, the ration-only comparison, purine levels, the
// commercial product composition and the cost.
//
// Amounts are in each nutrient's catalogue unit; grams are grams of food as
// offered (natural matter). A nutrient absent from a map has no data.
#ifndef ZELVANA_MENU_H_
#define ZELVANA_MENU_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zelvana/nutrients.h"
#include "zelvana/profile.h"

namespace zelvana::menu {

// ---- values keyed by nutrient code ----

using nutrients::kCatalogueSize;

struct NutrientAmount {
  std::string code;
  double value = 0;
};

// Amounts per nutrient: one dense array indexed by catalogue position, with a
// presence mark per position (an absent nutrient has no data; it is never
// read as 0). Codes outside the catalogue are kept aside in the order first
// set. Iteration goes in catalogue order, then the codes outside it.
class NutrientValues {
 public:
  std::optional<double> Get(std::string_view code) const;
  bool Has(std::string_view code) const { return Get(code).has_value(); }
  // Sets the amount.
  void Set(std::string_view code, double value);
  // Adds to the amount, an absent one counting as 0.
  void Add(std::string_view code, double value);

  // By catalogue position (0 <= position < kCatalogueSize).
  bool HasAt(int position) const { return present_[position] != 0; }
  double At(int position) const { return values_[position]; }
  std::optional<double> GetAt(int position) const {
    return present_[position] != 0 ? std::optional<double>(values_[position]) : std::nullopt;
  }
  void SetAt(int position, double value) {
    values_[position] = value;
    present_[position] = 1;
  }
  // The dense arrays: values_[p] is meaningful only where present_[p] is 1.
  const std::array<double, kCatalogueSize>& values() const { return values_; }
  const std::array<std::uint8_t, kCatalogueSize>& present() const { return present_; }
  std::array<double, kCatalogueSize>& mutable_values() { return values_; }
  std::array<std::uint8_t, kCatalogueSize>& mutable_present() { return present_; }
  // Amounts of codes outside the catalogue.
  const std::vector<NutrientAmount>& extras() const { return extras_; }

  // Calls f(code, value) for every amount: catalogue order, then the extras.
  template <class F>
  void ForEach(F&& f) const;
  // A copy of every amount in iteration order (tests and slow paths).
  std::vector<NutrientAmount> items() const;
  bool empty() const;
  std::size_t size() const;

 private:
  std::array<double, kCatalogueSize> values_{};
  std::array<std::uint8_t, kCatalogueSize> present_{};
  std::vector<NutrientAmount> extras_;
};

// Code of a catalogue position (defined with the catalogue).
std::string_view CodeAt(int position);

template <class F>
void NutrientValues::ForEach(F&& f) const {
  for (int p = 0; p < kCatalogueSize; ++p) {
    if (present_[p] != 0) {
      f(CodeAt(p), values_[p]);
    }
  }
  for (const NutrientAmount& extra : extras_) {
    f(std::string_view(extra.code), extra.value);
  }
}

// ---- foods and menus ----

// A food's composition per 100 g as offered. Values that are not finite
// count as no data.
struct FoodComposition {
  std::string id;
  std::string name;
  NutrientValues per100g;
};

// The compositions the engine holds, by food id. Each id keeps one slot
// number for the life of the store (until Clear), dropped or not, so that the
// live path can name foods by slot instead of by id.
class CompositionStore {
 public:
  void Put(FoodComposition composition);  // replaces a food already held
  void Drop(std::string_view food_id);
  void Clear();
  const FoodComposition* Find(std::string_view food_id) const;
  // The slot of a food id (held or dropped), or -1 for an id never put.
  int SlotOf(std::string_view food_id) const;
  // The food in a slot; nullptr for a dropped food or a slot out of range.
  const FoodComposition* AtSlot(int slot) const {
    return slot >= 0 && static_cast<std::size_t>(slot) < slots_.size() ? slots_[slot].get()
                                                                       : nullptr;
  }
  std::size_t size() const { return size_; }

 private:
  std::vector<std::unique_ptr<FoodComposition>> slots_;
  std::unordered_map<std::string, int> slot_by_id_;
  std::size_t size_ = 0;
};

struct MenuItem {
  std::string food_id;
  double grams = 0;
};

// A menu for computation: its id, its patient and the recipe in order.
struct Menu {
  std::string id;
  std::string patient_id;
  std::vector<MenuItem> items;
};

// Atwater factor sets, kcal per gram of protein / fat / carbohydrate:
// padrao 4 / 9 / 4, modificado 3.5 / 8.5 / 3.5 (the default).
enum class Atwater { kStandard, kModified };
struct AtwaterFactors {
  double protein;
  double fat;
  double carbohydrate;
};
AtwaterFactors FactorsOf(Atwater atwater);
std::optional<Atwater> ParseAtwater(std::string_view code);  // "padrao", "modificado"
std::string_view AtwaterCode(Atwater atwater);

// kcal per 100 g of a food: protein x P + fat x F + carbohydrate x C, a
// missing or non-finite value counting as 0. Example: protein 20, fat 10 -> 170 (padrao),
// 155 (modificado).
double FoodKcalPer100g(const NutrientValues& per100g, Atwater atwater);

// Estimate of the recipe's ash (mineral matter).
struct MineralMatter {
  bool ok = false;                    // at least one food contributed
  double grams = 0;                   // sum of grams x ash / 100, rounded to 9 decimals
  std::vector<std::string> no_data;   // foods without ash nor moisture, protein and fat
  std::vector<std::string> negative;  // foods whose difference came out below zero
  // Foods whose ash came by difference without carbohydrate data (missing
  // fibre is common and counts 0 without a mark): the estimate is marked "≈"
  // for them.
  std::vector<std::string> approximate;
};

struct MenuComposition {
  std::string patient_id;
  std::string menu_id;
  double total_grams = 0;
  NutrientValues totals;
  double energy_kcal = 0;  // Atwater energy of the recipe
  Atwater atwater = Atwater::kModified;
  double dry_matter_grams = 0;  // totalGrams - total moisture, not below 0
  bool has_moisture = false;    // some food of the menu has moisture data
  NutrientValues per1000kcal;
  NutrientValues dry_matter_percent;  // unit-g nutrients but moisture, per 100 g DM
  NutrientValues per100g_as_fed;
  NutrientValues per100g_dry_matter;
  MineralMatter mineral_matter;
  std::vector<std::string> missing_foods;  // items' foods without a composition entry
  // Foods (grams > 0) without moisture data in a menu whose dry matter is
  // computed: they count wholly as dry matter, so dry-matter values are
  // marked "≈".
  std::vector<std::string> foods_without_moisture;
  // Grams of total fibre that come from foods without the soluble/insoluble
  // split: total - soluble - insoluble (missing parts count 0), present when
  // it is 0.05 g or more (the fibre card's "≈ {g} g da fibra total ..." line).
  std::optional<double> fiber_without_split_grams;
  std::optional<double> kcal_per_100g;     // density: energy / totalGrams x 100
  std::optional<double> dry_matter_share;  // dryMatterGrams / totalGrams x 100
};

// Composes a menu. Items are taken in recipe order; an item whose food has no
// composition is skipped and listed in missing_foods; a composition without
// values counts in the weight only.
// Throws PatientMismatchError "Cardápio do paciente {m} usado no cálculo do
// paciente {p}" when the menu belongs to another patient, and
// CalculationInputError "Quantidade inválida para o alimento {foodId}: {grams}
// g." for grams that are not a finite number >= 0.
// Example: 100 g of a food with proteina 20, gordura_total 10 -> energyKcal
// 170 (padrao) or 155 (modificado).
MenuComposition ComposeMenu(std::string_view patient_id, const Menu& menu,
                            const CompositionStore& compositions,
                            Atwater atwater = Atwater::kModified);

// Marks of one recipe line after composition (bits of a byte).
enum LineMark : std::uint8_t {
  kLineMissing = 1,          // no composition: skipped (missing_foods)
  kLineWithoutMoisture = 2,  // foods_without_moisture
  kLineAshNoData = 4,        // mineral_matter.no_data
  kLineAshNegative = 8,      // mineral_matter.negative
  kLineAshApproximate = 16,  // mineral_matter.approximate
};

// A recipe line whose food is already found (nullptr: no composition).
struct RecipeLine {
  const FoodComposition* food = nullptr;
  double grams = 0;
};

// The composition core shared by ComposeMenu and the live path: every number
// of MenuComposition (ids and the food-id lists are left empty) and one mark
// byte per line in `marks` (as long as `lines`). Grams must already be finite
// and >= 0 (ComposeMenu checks them).
void ComposeLines(std::span<const RecipeLine> lines, Atwater atwater, MenuComposition& out,
                  std::span<std::uint8_t> marks);

// ---- daily portion ----

struct Portion {
  bool fixed = false;  // a fixed daily portion ("fixa") rather than the energy target
  double scale = 1;    // day / recipe
  double grams_per_day = 0;
  double grams_per_meal = 0;
  double kcal_per_day = 0;
};

// The recipe scaled to a fixed daily portion: scale = portion / totalGrams.
// Throws CalculationInputError "O cardápio não tem alimentos." (totalGrams not
// > 0), "A porção diária deve ser maior que zero.", "Número de refeições
// inválido." (meals not an integer >= 1).
// Example: portion 400 g on a 500 g, 800 kcal recipe -> 640 kcal per day.
Portion FixedPortion(double total_grams, double energy_kcal, double portion_grams, double meals);

// The recipe scaled to the energy target: scale = target / energyKcal.
// Throws CalculationInputError "O cardápio não tem energia.", "A energia
// desejada deve ser maior que zero.", "Número de refeições inválido.".
// Example: 500 g, 800 kcal, target 1000, 2 meals -> scale 1.25, 625 g per day,
// 312.5 g per meal.
Portion TargetPortion(double total_grams, double energy_kcal, double target_kcal, double meals);

// The menu's portion: fixed when a portion is set and totalGrams > 0; else by
// the target when energyKcal > 0 and the target > 0; else none.
std::optional<Portion> DailyPortion(double total_grams, double energy_kcal,
                                    std::optional<double> portion_grams,
                                    std::optional<double> target_kcal, double meals);

// ---- energy distribution ----

struct PercentRange {
  std::optional<double> min;
  std::optional<double> max;
};

// Target ranges of the three macronutrients, % of energy.
struct DistributionTargets {
  std::optional<PercentRange> protein;       // proteina
  std::optional<PercentRange> fat;           // gordura_total
  std::optional<PercentRange> carbohydrate;  // carboidrato
};

struct MacroShare {
  std::string_view code;          // proteina, gordura_total, carboidrato
  std::optional<double> percent;  // absent when the menu has no data for it
  std::optional<PercentRange> range;
  std::string_view status;  // adequado, abaixo, acima, sem_referencia, sem_dado
};

struct EnergyDistribution {
  std::string_view target_source;  // "personalizado", "patologia", "nenhum"
  std::vector<MacroShare> shares;
};

// Label of a distribution status code ("Adequado", "Abaixo", "Acima", "Sem
// referência", "Sem dado").
std::string_view DistributionStatusLabel(std::string_view status);

// percent[m] = totals[m] x factor(m) / energyKcal x 100, judged against the
// menu's custom distribution when it has one, else the pathology's ranges,
// else no range (sem_referencia). Throws CalculationInputError "O cardápio não
// tem energia." unless energyKcal > 0.
EnergyDistribution ComputeEnergyDistribution(const NutrientValues& totals, double energy_kcal,
                                             Atwater atwater,
                                             const std::optional<DistributionTargets>& custom,
                                             const std::optional<DistributionTargets>& pathology);

// ---- water ----

struct WaterBalance {
  std::optional<double> need_ml;          // ml per day, as given
  std::optional<double> food_water_ml;    // moisture of the day's food (1 g = 1 ml)
  std::optional<double> recipe_water_ml;  // moisture of the whole recipe
  bool show_recipe_water = false;         // the day differs from the recipe by > 0.5 %
  std::optional<double> offer_ml;         // max(0, need - food water)
};

// The day's water. `need_ml` is the need per day (water by weight or by
// energy); `moisture_total_g` the menu's moisture total (absent when no food
// has moisture data); `scale` the portion's scale (absent without a portion).
// Food water = moisture x scale; water to offer = max(0, need - food water),
// only when the need is a number >= 0 and the food water is known.
// Example: need 600 ml, moisture 350 g, scale 1.25 -> food 437.5 ml, offer
// 162.5 ml, the recipe's 350 ml shown too.
WaterBalance ComputeWater(std::optional<double> need_ml, std::optional<double> moisture_total_g,
                          std::optional<double> scale);

// ---- ratios ----

struct RatioRange {
  double min = 0;
  double max = 0;
  double target = 0;
  std::string source;
  bool suggestion = false;  // Ômega 6:3: shown as a suggestion only
  bool validated = false;
};

struct Ratio {
  std::string_view key;    // calcio_fosforo, potassio_sodio, zinco_cobre, omega6_omega3, epa_dha
  std::string_view label;  // "Ca:P", "K:Na", "Zn:Cu", "Ômega 6:3", "EPA:DHA"
  std::string_view numerator;  // nutrient codes
  std::string_view denominator;
  std::optional<double> value;  // numerator / denominator when both exist and denominator > 0
  std::optional<std::string_view> reason;   // "sem_dado" or "zero" when there is no value
  std::optional<std::string_view> missing;  // the nutrient the reason is about
  std::optional<RatioRange> range;
  std::optional<std::string_view> status;  // "baixa", "ok", "alta" (value and range present)
};

// The life stage the ratio references tell apart; neonates and puppies or
// kittens are both growing.
enum class Stage { kNeonate, kGrowing, kAdult };  // "neonato", "filhote", "adulto"
std::optional<Stage> ParseStage(std::string_view code);

// Reference range of a ratio for a species and life stage; none for EPA:DHA.
std::optional<RatioRange> RatioReference(std::string_view key, Species species, Stage stage);

// The five ratios of a menu's totals, in order.
std::vector<Ratio> ComputeRatios(const NutrientValues& totals, Species species, Stage stage);

// Status of a value against a range: "baixa" below min - 1e-9, "alta" above
// max + 1e-9, else "ok".
std::string_view RatioStatus(double value, const RatioRange& range);

// Texts of a ratio: "{v} : 1" with two decimals and a decimal comma; "Fora da
// faixa de {a}:1 a {b}:1."; "Faixa usada: {a}:1 a {b}:1 (a validar)." or
// "Sugestão: até {b}:1 (a validar)."; "sem dado" / "{n} = 0" with the hint
// "Nenhum alimento do cardápio tem {n}. Inclua uma fonte de {n} para calcular a
// relação.".
std::string RatioValueText(double value);
std::string RatioOutOfRangeText(const RatioRange& range);
std::string RatioRangeText(const RatioRange& range);
std::string RatioMissingText(const Ratio& ratio);
std::string RatioMissingHint(const Ratio& ratio);

// The calcium-to-phosphorus check on per-day amounts (mg).
struct CalciumPhosphorusCheck {
  double ratio = 0;
  std::string_view status;        // baixa, ok, alta
  double calcium_for_target = 0;  // phosphorus x target
  RatioRange range;
  std::optional<std::string> flag;  // "Ca:P baixa ({r}:1)" / "Ca:P alta ({r}:1)"
  std::optional<std::string> hint;  // "Relação cálcio:fósforo fora de {a}:1 a {b}:1."
};
// None when either amount is missing or not finite, calcium < 0 or
// phosphorus <= 0. Example: adult, Ca 1200, P 1000 -> ratio 1.2, ok; growing
// cat, Ca 1600, P 1000 -> 1.6, alta, "Ca:P alta (1,6:1)". The label rounds
// down when low and up when high with JavaScript's artefacts: a low 0.29
// shows 0.28 (0.29 x 100 = 28.999999999999996).
std::optional<CalciumPhosphorusCheck> CheckCalciumPhosphorus(std::optional<double> calcium_mg,
                                                             std::optional<double> phosphorus_mg,
                                                             Species species, Stage stage);

struct RatioProjection {
  std::string_view key;
  std::string_view label;
  std::optional<double> before;
  std::optional<double> after;
};
// Ratios before and after adding (grams > 0) or removing (grams < 0) grams of
// one food: every total moves by value x grams / 100, floored at 0. Lists the
// ratios that exist before or after. Throws CalculationInputError "Quantidade
// inválida para projetar as relações." for grams that are not finite.
std::vector<RatioProjection> ProjectRatios(const NutrientValues& totals,
                                           const NutrientValues& food_per100g, double grams,
                                           Species species, Stage stage);

// ---- urine pH ----

struct UrinePh {
  std::string_view status;                // "ok", "sem_umidade", "sem_dado"
  std::vector<std::string_view> missing;  // sem_dado: nutrients without data
  std::optional<double> eb;               // base excess, mmol/kg DM
  std::optional<double> ph;
  // g per kg of dry matter of calcio, magnesio, sodio, potassio, fosforo,
  // metionina, cistina, cloro (in that order).
  std::vector<NutrientAmount> g_per_kg_dm;
  std::optional<double> chloride_intrinsic_mg;   // 1000 mg per 1000 kcal of the recipe
  std::optional<double> chloride_registered_mg;  // chloride the foods carry
  // Nutrients some food of the menu lacks (moisture included, since a food
  // without it counts wholly as dry matter): the pH is then an estimate.
  std::vector<std::string_view> estimate_missing;
  bool eb_above_peak = false;  // EB > 600, past the top of the pH curve
  std::string message;         // the missing-data, no-moisture or estimate text; empty otherwise
};

// Predicted urine pH of a menu for a dog or a cat (`species` nullopt: another
// species, none):
// EB = 49.9·Ca + 82.3·Mg + 43.5·Na + 25.6·K − 64.6·P − 13.4·Met − 16.6·Cys −
// 28.3·Cl (g/kg DM), pH = 6.269 + 0.0036·EB − 0.000003·EB². Throws
// CalculationInputError "Cardápio de outro paciente." when the menu belongs
// to another patient.
std::optional<UrinePh> PredictUrinePh(std::string_view patient_id, std::optional<Species> species,
                                      const Menu& menu, const CompositionStore& compositions,
                                      Atwater atwater);

// ---- ration-only comparison ----

struct RationOnly {
  double scale = 0;          // day energy / rations' energy
  NutrientValues totals;     // the rations' totals x scale
  double grams_per_day = 0;  // rations' grams x scale
  double share_pct = 0;      // min(100, rations' energy / menu energy x 100)
  double ration_energy_kcal = 0;
  double day_energy_kcal = 0;
};

// What the rations of a mixed menu alone would supply for the same day's
// energy. Throws CalculationInputError "Ração e cardápio de pacientes
// diferentes.", "Ração e cardápio com fatores de energia diferentes.", "O
// cardápio precisa ter energia.", "A ração do cardápio não tem energia
// (proteína, gordura e carboidrato sem cadastro).".
RationOnly CompareRationOnly(const MenuComposition& menu, const MenuComposition& rations,
                             double day_energy_kcal);

// ---- purines ----

// Purine level of a food from its name: muito_alta, alta, moderada,
// baixa_moderada, muito_baixa; none for fats and milk (names beginning with
// oleo, azeite, banha, manteiga, gordura, leite, toucinho) and unknown foods.
// Example: "FIGADO DE GALINHA" -> muito_alta; "OLEO DE FIGADO DE BACALHAU" -> none.
std::optional<std::string_view> PurineLevel(std::string_view food_name);
std::string_view PurineLevelLabel(std::string_view level);

struct FlaggedPurine {
  std::string name;
  std::string_view level;
};
// Foods to avoid under a purine restriction: moderada flags muito_alta;
// moderada_alta and alta flag alta and above; muito_alta flags moderada and
// above. Names are taken once each, in order. An unknown restriction flags
// nothing.
std::vector<FlaggedPurine> FlaggedPurines(std::string_view restriction,
                                          const std::vector<std::string>& food_names);

// ---- commercial product and cost ----

// Per-100-g composition stored for a menu turned into a commercial product:
// per100gAsFed of every code, with energia = energyKcal / totalGrams x 100 when
// the energy is positive.
NutrientValues ProductComposition(const MenuComposition& composition);

struct PricedItem {
  double grams = 0;
  std::optional<double> price_per_100g;
};
struct MenuCost {
  double per_day = 0;
  double for_days = 0;
  bool per_recipe = false;  // no portion: the figure is for the recipe ("(receita)")
};
// Cost per day = Σ grams x scale x price / 100 over items with a positive
// price (scale 1 without a portion); for the menu's days = per day x days.
MenuCost ComputeCost(const std::vector<PricedItem>& items, std::optional<double> scale,
                     double days);

}  // namespace zelvana::menu

#endif  // ZELVANA_MENU_H_
