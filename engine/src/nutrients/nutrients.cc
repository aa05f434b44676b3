/*
 * Holds the fixed nutrient catalogue and its display groups, and turns entered amounts into the
 * catalogue unit per 100 g of food. Code lookups go through a map from code to catalogue index,
 * built on first use and shared by FindNutrient, GetNutrient and NutrientPosition. Each nutrient's
 * catalogue group is folded into evaluation and supplement groups and combined with its position
 * for display ordering. ConvertValue checks the unit against OfferedUnits, scales by
 * EntryBasisFactor, converts through MassScaleMg or UnitsPerMg, and rounds to ten significant
 * digits. Carbohydrate is derived as 100 minus the other proximate parts.
 */
#include "zelvana/nutrients.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "zelvana/errors.h"
#include "zelvana/numerics.h"

namespace zelvana::nutrients {
namespace {

// Sized by its entries; the static_assert below holds it to kCatalogueSize.
constexpr auto kCatalogue = std::to_array<Nutrient>({
    {"energia", "Energia metabolizável", "kcal", "geral", "ALIM_ENERGIA"},
    {"umidade", "Umidade", "g", "geral", "ALIM_UMID"},
    {"proteina", "Proteína", "g", "geral", "ALIM_PROT"},
    {"gordura_total", "Gordura total", "g", "lipidios", "ALIM_GTOTAL"},
    {"carboidrato", "Carboidrato", "g", "carboidratos", "ALIM_CARB"},
    {"materia_mineral", "Matéria mineral", "g", "geral", "MATERIA_MINERAL"},
    {"amido", "Amido", "g", "carboidratos", "ALIM_AMIDO"},
    {"glicose", "Glicose", "g", "carboidratos", "ALIM_GLICOSE"},
    {"frutose", "Frutose", "g", "carboidratos", "ALIM_FRUTOSE"},
    {"galactose", "Galactose", "g", "carboidratos", "ALIM_GALACTOSE"},
    {"sacarose", "Sacarose", "g", "carboidratos", "ALIM_SACAROSE"},
    {"lactose", "Lactose", "g", "carboidratos", "ALIM_LACTOSE"},
    {"maltose", "Maltose", "g", "carboidratos", "ALIM_MALTOSE"},
    {"fibra_total", "Fibra total", "g", "fibras", "ALIM_FIBTOT"},
    {"fibra_soluvel", "Fibra solúvel", "g", "fibras", "ALIM_FIBSOL"},
    {"fibra_insoluvel", "Fibra insolúvel", "g", "fibras", "ALIM_FIBINS"},
    {"fos", "FOS", "mg", "fibras", "ALIM_FOS"},
    {"gos", "GOS", "mg", "fibras", "ALIM_GOS"},
    {"mos", "MOS", "mg", "fibras", "ALIM_MOS"},
    {"calcio", "Cálcio", "mg", "minerais", "ALIM_CA"},
    {"fosforo", "Fósforo", "mg", "minerais", "ALIM_P"},
    {"magnesio", "Magnésio", "mg", "minerais", "ALIM_MG"},
    {"sodio", "Sódio", "mg", "minerais", "ALIM_NA"},
    {"potassio", "Potássio", "mg", "minerais", "ALIM_K"},
    {"cloro", "Cloro", "mg", "minerais", "ALIM_CL"},
    {"ferro", "Ferro", "mg", "minerais", "ALIM_FE"},
    {"cobre", "Cobre", "mg", "minerais", "ALIM_CU"},
    {"zinco", "Zinco", "mg", "minerais", "ALIM_ZN"},
    {"manganes", "Manganês", "mg", "minerais", "ALIM_MN"},
    {"selenio", "Selênio", "mcg", "minerais", "ALIM_SE"},
    {"iodo", "Iodo", "mcg", "minerais", "ALIM_I"},
    {"vit_a", "Vitamina A", "UI", "vitaminas", "ALIM_A"},
    {"vit_d", "Vitamina D", "UI", "vitaminas", "ALIM_D"},
    {"vit_e", "Vitamina E", "UI", "vitaminas", "ALIM_E"},
    {"vit_k", "Vitamina K", "mcg", "vitaminas", "ALIM_VITK"},
    {"vit_b1", "Tiamina (B1)", "mg", "vitaminas", "ALIM_B1"},
    {"vit_b2", "Riboflavina (B2)", "mg", "vitaminas", "ALIM_B2"},
    {"niacina", "Niacina (B3)", "mg", "vitaminas", "ALIM_NIA"},
    {"pantotenico", "Ácido pantotênico (B5)", "mg", "vitaminas", "ALIM_PANT"},
    {"vit_b6", "Piridoxina (B6)", "mg", "vitaminas", "ALIM_B6"},
    {"biotina", "Biotina (B7/H)", "mcg", "vitaminas", "ALIM_BIOTINA"},
    {"folato", "Folato (B9)", "mcg", "vitaminas", "ALIM_FOL"},
    {"vit_b12", "Cianocobalamina (B12)", "mcg", "vitaminas", "ALIM_B12"},
    {"vit_c", "Vitamina C", "mg", "vitaminas", "ALIM_C"},
    {"colina", "Colina", "mg", "vitaminas", "ALIM_COLINA"},
    {"gordura_saturada", "Gordura saturada", "g", "lipidios", "ALIM_GSAT"},
    {"gordura_mono", "Gordura monoinsaturada", "g", "lipidios", "ALIM_GMONO"},
    {"gordura_poli", "Gordura poli-insaturada", "g", "lipidios", "ALIM_GPOLI"},
    {"gordura_trans", "Gordura trans", "g", "lipidios", "ALIM_GTRANS"},
    {"colesterol", "Colesterol", "mg", "lipidios", "ALIM_COL"},
    {"ag_acetico", "Ácido graxo acético (2:0)", "g", "lipidios", "ALIM_ACIDO_GRAXO_ACETICO"},
    {"ag_propionico", "Ácido graxo propiônico (3:0)", "g", "lipidios",
     "ALIM_ACIDO_GRAXO_PROPIONICO"},
    {"ag_butirico", "Ácido graxo butírico (4:0)", "g", "lipidios", "ALIM_ACIDO_GRAXO_BUTIRICO"},
    {"ag_valerico", "Ácido graxo valérico (5:0)", "g", "lipidios", "ALIM_ACIDO_GRAXO_VALERICO"},
    {"ag_caproico", "Ácido graxo caproico (6:0)", "g", "lipidios", "ALIM_ACIDO_GRAXO_CAPROICO"},
    {"ag_caprilico", "Ácido graxo caprílico (8:0)", "g", "lipidios", "ALIM_ACIDO_GRAXO_CAPRILICO"},
    {"ag_caprico", "Ácido graxo cáprico (10:0)", "g", "lipidios", "ALIM_ACIDO_GRAXO_CAPRICO"},
    {"ag_laurico", "Ácido graxo láurico (12:0)", "g", "lipidios", "ALIM_ACIDO_GRAXO_LAURICO"},
    {"ag_miristico", "Ácido graxo mirístico (14:0)", "g", "lipidios", "ALIM_ACIDO_GRAXO_MIRISTICO"},
    {"ag_palmitico", "Ácido graxo palmítico (16:0)", "g", "lipidios", "ALIM_ACIDO_GRAXO_PALMITICO"},
    {"ag_margaritico", "Ácido graxo margárico (17:0)", "g", "lipidios",
     "ALIM_ACIDO_GRAXO_MARGARITICO"},
    {"ag_estearico", "Ácido graxo esteárico (18:0)", "g", "lipidios", "ALIM_ACIDO_GRAXO_ESTEARICO"},
    {"ag_oleico", "Ácido graxo oleico (18:1)", "g", "lipidios", "ALIM_ACIDO_GRAXO_OLEICO"},
    {"ag_linoleico", "Ácido graxo linoleico (18:2)", "g", "lipidios", "ALIM_ACIDO_GRAXO_LINOLEICO"},
    {"ag_araquidico", "Ácido graxo araquídico (20:0)", "g", "lipidios",
     "ALIM_ACIDO_GRAXO_ARAQUIDICO"},
    {"ag_beenico", "Ácido graxo beênico (22:0)", "g", "lipidios", "ALIM_ACIDO_GRAXO_BEENICO"},
    {"ag_erucico", "Ácido graxo erúcico (22:1)", "g", "lipidios", "ALIM_ACIDO_GRAXO_ERUCICO"},
    {"omega3_total", "Ômega 3 total", "mg", "omegas", "ALIM_O3TOT"},
    {"omega3_ala", "Ômega 3 ALA", "mg", "omegas", "ALIM_OM3ALA"},
    {"omega3_epa", "Ômega 3 EPA", "mg", "omegas", "ALIM_OM3EPA"},
    {"omega3_dha", "Ômega 3 DHA", "mg", "omegas", "ALIM_OM3DHA"},
    {"omega6_total", "Ômega 6 total", "mg", "omegas", "ALIM_O6TOT"},
    {"omega6_la", "Ômega 6 ácido linoleico", "mg", "omegas", "ALIM_OM6L"},
    {"omega6_gla", "Ômega 6 GLA", "mg", "omegas", "ALIM_OM6GLA"},
    {"omega6_aa", "Ômega 6 ácido araquidônico", "mg", "omegas", "ALIM_OM6AA"},
    {"arginina", "Arginina", "mg", "aminoacidos", "ALIM_ARGININA"},
    {"histidina", "Histidina", "mg", "aminoacidos", "ALIM_HISTIDINA"},
    {"isoleucina", "Isoleucina", "mg", "aminoacidos", "ALIM_ISOLEUCINA"},
    {"leucina", "Leucina", "mg", "aminoacidos", "ALIM_LEUCINA"},
    {"lisina", "Lisina", "mg", "aminoacidos", "ALIM_LISINA"},
    {"metionina", "Metionina", "mg", "aminoacidos", "ALIM_METIONINA"},
    {"metionina_cistina", "Metionina + cistina", "mg", "aminoacidos", "ALIM_METIONINA_CISTINA"},
    {"cistina", "Cistina", "mg", "aminoacidos", "ALIM_CISTINA"},
    {"fenilalanina", "Fenilalanina", "mg", "aminoacidos", "ALIM_FENILALANINA"},
    {"fenilalanina_tirosina", "Fenilalanina + tirosina", "mg", "aminoacidos",
     "ALIM_FENILALANINA_TIROSINA"},
    {"tirosina", "Tirosina", "mg", "aminoacidos", "ALIM_TIROSINA"},
    {"treonina", "Treonina", "mg", "aminoacidos", "ALIM_TREONINA"},
    {"triptofano", "Triptofano", "mg", "aminoacidos", "ALIM_TRIPTOFANO"},
    {"valina", "Valina", "mg", "aminoacidos", "ALIM_VALINA"},
    {"taurina", "Taurina", "mg", "aminoacidos", "ALIM_TAURINA"},
    {"alanina", "Alanina", "mg", "aminoacidos_ne", "ALIM_ALANINA"},
    {"asparagina", "Asparagina", "mg", "aminoacidos_ne", "ALIM_ASPARAGINA"},
    {"ac_aspartico", "Ácido aspártico", "mg", "aminoacidos_ne", "ALIM_ACIDO_ASPARTICO"},
    {"cisteina", "Cisteína", "mg", "aminoacidos_ne", "ALIM_CISTEINA"},
    {"ac_glutamico", "Ácido glutâmico", "mg", "aminoacidos_ne", "ALIM_ACIDO_GLUTAMICO"},
    {"glutamina", "Glutamina", "mg", "aminoacidos_ne", "ALIM_GLUTAMINA"},
    {"glicina", "Glicina", "mg", "aminoacidos_ne", "ALIM_GLICINA"},
    {"prolina", "Prolina", "mg", "aminoacidos_ne", "ALIM_PROLINA"},
    {"hidroxiprolina", "Hidroxiprolina", "mg", "aminoacidos_ne", "ALIM_HIDROXIPROLINA"},
    {"serina", "Serina", "mg", "aminoacidos_ne", "ALIM_SERINA"},
    {"ornitina", "Ornitina", "mg", "aminoacidos_ne", "ALIM_ORNITINA"},
    {"carnitina", "Carnitina", "mg", "outros", "ALIM_CARNITINA"},
    {"beta_caroteno", "Betacaroteno", "mg", "outros", "ALIM_BETA_CAROTENO"},
    {"beta_criptoxantina", "Betacriptoxantina", "mg", "outros", "ALIM_BETA_CRIPTOXANTINA"},
    {"licopeno", "Licopeno", "mg", "outros", "ALIM_LICOPENO"},
    {"luteina", "Luteína", "mg", "outros", "ALIM_LUTEINA"},
    {"zeaxantina", "Zeaxantina", "mg", "outros", "ALIM_ZEAXANTINA"},
    {"condroitina", "Sulfato de condroitina", "mg", "outros", "ALIM_SULFATO_CONDROITINA"},
    {"glucosamina", "Sulfato de glucosamina", "mg", "outros", "ALIM_SULFATO_GLUCOSAMINA"},
    {"zeolita", "Zeólita", "mg", "outros", "ALIM_ZEOLITA"},
    {"purinas", "Purinas totais", "mg", "outros", ""},
});
static_assert(kCatalogue.size() == kCatalogueSize, "kCatalogueSize must count the catalogue");

// The index here is the group's rank in DisplaySortKey, so reordering this list reorders the
// display.
constexpr std::array<Group, 10> kCatalogueGroups = {{
    {"geral", "Geral"},
    {"lipidios", "Lipídios"},
    {"carboidratos", "Carboidratos"},
    {"fibras", "Fibras"},
    {"minerais", "Minerais"},
    {"vitaminas", "Vitaminas"},
    {"omegas", "Ômegas"},
    {"aminoacidos", "Aminoácidos essenciais"},
    {"aminoacidos_ne", "Aminoácidos não essenciais"},
    {"outros", "Outros"},
}};

// EvaluationGroup folds the catalogue groups into these codes.
constexpr std::array<Group, 7> kEvaluationGroups = {{
    {"geral", "Geral"},
    {"minerais", "Minerais"},
    {"vitaminas", "Vitaminas"},
    {"aminoacidos", "Aminoácidos"},
    {"omegas", "Ômegas"},
    {"fibras", "Fibras"},
    {"outros", "Outros"},
}};

// SupplementGroup folds the catalogue groups into these codes; groups absent here have no
// supplement group.
constexpr std::array<Group, 5> kSupplementGroups = {{
    {"vitaminas", "Vitaminas"},
    {"minerais", "Minerais"},
    {"aminoacidos", "Aminoácidos"},
    {"omegas", "Ômegas"},
    {"outros", "Outros"},
}};

// Position given to codes not in the catalogue, after every real index.
constexpr int kUnknownPosition = 9999;

const std::unordered_map<std::string_view, int>& PositionByCode() {
  // Built on first call and never destroyed, so it stays usable during static destruction. If a
  // code appeared twice, emplace would keep the first index.
  static const auto* const kPositions = [] {
    auto* map = new std::unordered_map<std::string_view, int>();
    for (int i = 0; i < static_cast<int>(kCatalogue.size()); ++i) {
      map->emplace(kCatalogue[i].code, i);
    }
    return map;
  }();
  return *kPositions;
}

// An unknown group ranks after every listed group.
int CatalogueGroupPosition(std::string_view group) {
  for (int i = 0; i < static_cast<int>(kCatalogueGroups.size()); ++i) {
    if (kCatalogueGroups[i].code == group) {
      return i;
    }
  }
  return static_cast<int>(kCatalogueGroups.size());
}

// The value as JavaScript's Number(x.toPrecision(10)) leaves it.
double TenSignificantDigits(double x) {
  // Formats with ten significant digits and parses the text back into a double.
  const std::string text = js::ToPrecision(x, 10);
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace

std::span<const Nutrient> Catalogue() { return kCatalogue; }

const Nutrient* FindNutrient(std::string_view code) {
  const auto& positions = PositionByCode();
  const auto it = positions.find(code);
  // The pointer refers to the static catalogue, so it stays valid for the whole program.
  return it == positions.end() ? nullptr : &kCatalogue[it->second];
}

const Nutrient& GetNutrient(std::string_view code) {
  if (const Nutrient* nutrient = FindNutrient(code)) {
    return *nutrient;
  }
  // Unlike FindNutrient, an unknown code throws instead of giving null.
  throw Failure("Nutriente desconhecido: " + std::string(code));
}

int NutrientPosition(std::string_view code) {
  const auto& positions = PositionByCode();
  const auto it = positions.find(code);
  return it == positions.end() ? kUnknownPosition : it->second;
}

std::span<const Group> CatalogueGroups() { return kCatalogueGroups; }
std::span<const Group> EvaluationGroups() { return kEvaluationGroups; }
std::span<const Group> SupplementGroups() { return kSupplementGroups; }

// geral, lipidios and carboidratos fold into "geral", and both amino-acid groups into
// "aminoacidos". Unknown codes fall into "outros".
std::string_view EvaluationGroup(std::string_view code) {
  const Nutrient* nutrient = FindNutrient(code);
  if (nutrient == nullptr) {
    return "outros";
  }
  const std::string_view group = nutrient->group;
  if (group == "geral" || group == "lipidios" || group == "carboidratos") {
    return "geral";
  }
  if (group == "aminoacidos" || group == "aminoacidos_ne") {
    return "aminoacidos";
  }
  if (group == "fibras" || group == "minerais" || group == "vitaminas" || group == "omegas") {
    return group;
  }
  return "outros";
}

// geral, lipidios, carboidratos and fibras nutrients, and unknown codes, have no supplement group.
std::optional<std::string_view> SupplementGroup(std::string_view code) {
  const Nutrient* nutrient = FindNutrient(code);
  if (nutrient == nullptr) {
    return std::nullopt;
  }
  const std::string_view group = nutrient->group;
  if (group == "vitaminas" || group == "minerais" || group == "omegas" || group == "outros") {
    return group;
  }
  if (group == "aminoacidos" || group == "aminoacidos_ne") {
    return "aminoacidos";
  }
  return std::nullopt;
}

// Sorts by group rank first, then catalogue index. Cálcio is in minerais (rank 4) at index 19, so
// its key is 4019. Groups stay separate as long as the catalogue has fewer than 1000 entries.
int DisplaySortKey(std::string_view code, bool taurine_as_nonessential) {
  const Nutrient* nutrient = FindNutrient(code);
  if (nutrient == nullptr) {
    // Unknown codes sort after every known key.
    return 99999;
  }
  if (taurine_as_nonessential && code == "taurina") {
    // After every catalogue position of aminoacidos_ne.
    return CatalogueGroupPosition("aminoacidos_ne") * 1000 + static_cast<int>(kCatalogue.size());
  }
  return CatalogueGroupPosition(nutrient->group) * 1000 + NutrientPosition(code);
}

// Each total code with the codes of its parts; built once and never destroyed.
const std::vector<Composite>& CompositeNutrients() {
  static const auto* const kComposites = new std::vector<Composite>{
      {"omega3_total", {"omega3_ala", "omega3_epa", "omega3_dha"}},
      {"omega6_total", {"omega6_la", "omega6_gla", "omega6_aa"}},
      {"metionina_cistina", {"metionina", "cistina"}},
      {"fenilalanina_tirosina", {"fenilalanina", "tirosina"}},
  };
  return *kComposites;
}

// A code that is not a composite gives an empty list.
std::vector<std::string_view> CompositeParts(std::string_view code) {
  for (const Composite& composite : CompositeNutrients()) {
    if (composite.code == code) {
      return composite.parts;
    }
  }
  return {};
}

// Maps the fatty-acid codes to the omega codes for the same acids; other codes have no synonym.
std::optional<std::string_view> SynonymOf(std::string_view code) {
  if (code == "ag_linoleico") {
    return "omega6_la";
  }
  if (code == "ag_araquidico") {
    return "omega6_aa";
  }
  return std::nullopt;
}

// Milligrams in one of the given unit: 1 g is 1000 mg. Non-mass units such as UI, RE, kcal and %
// give no value.
std::optional<double> MassScaleMg(std::string_view unit) {
  if (unit == "mcg") {
    return 0.001;
  }
  if (unit == "mg") {
    return 1.0;
  }
  if (unit == "g") {
    return 1000.0;
  }
  if (unit == "kg") {
    return 1000000.0;
  }
  return std::nullopt;
}

// UI per milligram for the three vitamins kept in UI; other codes give no value.
std::optional<double> UnitsPerMg(std::string_view code) {
  if (code == "vit_a") {
    return 3333.333333;
  }
  if (code == "vit_d") {
    return 40000.0;
  }
  if (code == "vit_e") {
    return 1.49;
  }
  return std::nullopt;
}

// The catalogue's own unit comes first. Cálcio gets {"mg", "mcg", "g", "kg", "%"}. Energy gets
// only kcal, and vitamins A, D and E get their UI and mass lists without "%".
std::vector<std::string> OfferedUnits(std::string_view code) {
  const Nutrient& nutrient = GetNutrient(code);
  if (nutrient.unit == "kcal") {
    return {"kcal"};
  }
  if (code == "vit_a") {
    return {"UI", "RE", "mcg", "mg", "g"};
  }
  if (code == "vit_d") {
    return {"UI", "mcg", "mg", "g"};
  }
  if (code == "vit_e") {
    return {"UI", "mg", "mcg", "g"};
  }
  if (nutrient.unit == "UI") {
    return {"UI"};
  }
  std::vector<std::string> units{std::string(nutrient.unit)};
  for (std::string_view unit : {"mcg", "mg", "g", "kg"}) {
    if (unit != nutrient.unit) {
      units.emplace_back(unit);
    }
  }
  // "%" is offered only after the mass-unit path, so ConvertValue's percent branch always finds a
  // mass scale for the nutrient's unit.
  units.emplace_back("%");
  return units;
}

std::optional<EntryBasis> ParseEntryBasis(std::string_view code) {
  if (code == "100g") {
    return EntryBasis::kPer100g;
  }
  if (code == "1kg") {
    return EntryBasis::kPerKg;
  }
  if (code == "porcao") {
    return EntryBasis::kPerPortion;
  }
  return std::nullopt;
}

std::string_view EntryBasisCode(EntryBasis basis) {
  switch (basis) {
    case EntryBasis::kPer100g:
      return "100g";
    case EntryBasis::kPerKg:
      return "1kg";
    case EntryBasis::kPerPortion:
      return "porcao";
  }
  // Reached only for a value outside the named enumerators.
  return "100g";
}

// Multiplier that turns the entered basis into per 100 g. Per kg gives 0.1, and a 25 g portion
// gives 100 / 25 = 4.
double EntryBasisFactor(EntryBasis basis, std::optional<double> portion_grams) {
  switch (basis) {
    case EntryBasis::kPer100g:
      return 1;
    case EntryBasis::kPerKg:
      return 0.1;
    case EntryBasis::kPerPortion:
      // The negated checks also reject NaN, infinite, zero and negative portions.
      if (!portion_grams || !std::isfinite(*portion_grams) || *portion_grams <= 0) {
        throw CalculationInputError("Informe o peso da porção em gramas.");
      }
      return 100 / *portion_grams;
  }
  return 1;
}

double ConvertValue(std::string_view code, double value, std::string_view unit, EntryBasis basis,
                    std::optional<double> portion_grams) {
  const Nutrient& nutrient = GetNutrient(code);
  // The code is checked first, since GetNutrient throws for an unknown code; then the value, then
  // the unit.
  if (!std::isfinite(value) || value < 0) {
    throw CalculationInputError("Valor inválido.");
  }
  bool offered = false;
  for (const std::string& u : OfferedUnits(code)) {
    offered = offered || u == unit;
  }
  if (!offered) {
    throw CalculationInputError("Unidade " + std::string(unit) + " não serve para " +
                                std::string(nutrient.name) + ".");
  }
  double amount = 0;
  // A percentage means value g per 100 g whatever the basis, so the basis is ignored. 2% of a mg
  // nutrient becomes 2000 mg, and of a g nutrient 2 g.
  if (unit == "%") {
    if (value > 100) {
      throw CalculationInputError("Porcentagem acima de 100%.");
    }
    amount = value * 1000 / *MassScaleMg(nutrient.unit);
  } else {
    const double v = value * EntryBasisFactor(basis, portion_grams);
    if (unit == nutrient.unit) {
      amount = v;
    } else if (nutrient.unit == "UI") {
      // RE is converted as micrograms. For vit_d, 1 mcg is 0.001 mg × 40000 = 40 UI.
      const double mg = v * *MassScaleMg(unit == "RE" ? "mcg" : unit);
      amount = mg * *UnitsPerMg(code);
    } else {
      // Converts through milligrams: 0.01 g of zinco per 100 g becomes 0.01 × 1000 / 1 = 10 mg.
      amount = v * *MassScaleMg(unit) / *MassScaleMg(nutrient.unit);
    }
  }
  return TenSignificantDigits(amount);
}

// True when the amount passes 100.5 g per 100 g: 100600 mg is 100.6 g. Nutrients in UI or kcal are
// never flagged.
bool ExceedsGramsCheck(std::string_view code, double amount_per_100g) {
  const Nutrient& nutrient = GetNutrient(code);
  const std::optional<double> scale = MassScaleMg(nutrient.unit);
  if (!scale) {
    return false;
  }
  return amount_per_100g * *scale / 1000 > 100.5;
}

CarbohydrateByDifference ComputeCarbohydrateByDifference(const ProximateInputs& inputs) {
  CarbohydrateByDifference result;
  // This order fixes the order of codes in missing.
  const std::pair<std::string_view, std::optional<double>> ordered[] = {
      {"proteina", inputs.protein},  {"materia_mineral", inputs.ash}, {"gordura_total", inputs.fat},
      {"fibra_total", inputs.fiber}, {"umidade", inputs.moisture},
  };
  double sum = 0;
  for (const auto& [code, value] : ordered) {
    // A negative or non-finite value counts as missing, not as 0.
    if (!value || !std::isfinite(*value) || *value < 0) {
      result.missing.push_back(code);
    } else {
      sum += *value;
    }
  }
  // With anything missing, raw, value and negative keep their defaults.
  if (!result.missing.empty()) {
    return result;
  }
  // Rounded to 9 decimals so that 100 - (33.3 + 66.7) is exactly 0.
  result.raw = js::MathRound((100 - sum) * 1e9) / 1e9;
  // A difference that rounds to -0 is no carbohydrate: the value is a plain
  // 0, as max(0, -0) is in JavaScript, never a "-0" on screen.
  result.value = result.raw > 0 ? result.raw : 0;
  // Protein 20, ash 2, fat 10, fiber 3 and moisture 70 sum to 105. That gives raw −5, value 0 and
  // negative true.
  result.negative = result.raw < 0;
  return result;
}

}  // namespace zelvana::nutrients
