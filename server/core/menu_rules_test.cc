/*
 * Tests MenuParameters on a sound menu built by SoundMenu, altering one key at a time and
 * comparing the message returned by Refusal. ValueOf looks up a stored column by name in the
 * returned pairs.
 */
#include "core/menu_rules.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace zelvana::core {
namespace {

// The message of the refusal fn raises, or "" when it passes.
template <typename Fn>
std::string Refusal(Fn fn) {
  // Any ApiError must carry status 400 and code P0001; other exception types are not caught here.
  try {
    fn();
  } catch (const ApiError& e) {
    EXPECT_EQ(e.status, 400);
    EXPECT_EQ(e.code, "P0001");
    return e.message;
  }
  // An empty string means fn returned without refusing, which matches none of the expected
  // messages below.
  return "";
}

Json SoundMenu() {
  // Every column is present and valid: the padded name tests trimming, the repeated "sodio" tests
  // deduplication, and factor 95 suits legado, which needs 20 or more.
  return Json::parse(R"({
    "name": "  Frango com arroz  ", "atwater": "padrao", "meals_per_day": 2,
    "target_kcal": 600, "energy_mode": "legado", "energy_factor": 95,
    "weight_basis": "ideal", "weight_used_kg": 8.5, "pathology_id": null,
    "requirement_profile_id": null,
    "custom_distribution": {"proteina": {"min": 25, "max": 30}, "carboidrato": {"max": 40}},
    "protocol": null, "disease_applied": ["sodio", "calcio", "sodio"],
    "supplement_pcts": {"all": 10}, "portion_grams": null, "days": 30,
    "water_ml_per_kg": 60, "water_ml_per_kcal": null, "notes": "Dividir em 2 refeições."
  })");
}

SqlValue ValueOf(const std::vector<std::pair<std::string, SqlValue>>& columns,
                 const std::string& name) {
  for (const auto& [column, value] : columns) {
    if (column == name) return value;
  }
  // Records a failure but still returns an empty value; a following std::get on it then throws
  // bad_variant_access.
  ADD_FAILURE() << "no column " << name;
  return std::monostate{};
}

TEST(MenuParameters, StoresTrimmedNameSortedCodesAndEveryColumn) {
  const auto columns = MenuParameters(SoundMenu());
  // One pair per column shows no field was skipped or added.
  ASSERT_EQ(columns.size(), MenuParameterColumns().size());
  EXPECT_EQ(std::get<std::string>(ValueOf(columns, "name")), "Frango com arroz");
  EXPECT_EQ(std::get<std::string>(ValueOf(columns, "disease_applied")), R"(["calcio","sodio"])");
  EXPECT_EQ(std::get<int64_t>(ValueOf(columns, "meals_per_day")), 2);
  EXPECT_EQ(std::get<double>(ValueOf(columns, "energy_factor")), 95);
  // portion_grams is null in SoundMenu, so it is stored empty.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(ValueOf(columns, "portion_grams")));
}

TEST(MenuParameters, TypedTargetStoresNoFactorBasisOrWeight) {
  Json menu = SoundMenu();
  // Only the mode changes; the valid factor, basis and weight from SoundMenu must all come back
  // empty.
  menu["energy_mode"] = "manual";
  const auto columns = MenuParameters(menu);
  for (const char* name : {"energy_factor", "weight_basis", "weight_used_kg"}) {
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ValueOf(columns, name))) << name;
  }
  EXPECT_EQ(std::get<double>(ValueOf(columns, "target_kcal")), 600);
}

TEST(MenuParameters, RefusesWhatTheEditorWouldNeverSave) {
  // Each case replaces one key of a sound menu, so the expected message pins which check refused
  // it.
  const struct {
    const char* key;
    Json value;
    const char* message;
  } cases[] = {
      {"name", "   ", "Dê um nome ao cardápio."},
      {"atwater", "nrc", "Fatores de Atwater inválidos."},
      {"atwater", nullptr, "Fatores de Atwater inválidos."},
      {"meals_per_day", 0, "Refeições por dia: use de 1 a 6."},
      {"meals_per_day", 2.5, "Refeições por dia: use de 1 a 6."},
      {"meals_per_day", 7, "Refeições por dia: use de 1 a 6."},
      {"days", 366, "Número de dias: use de 1 a 365."},
      {"target_kcal", 0, "A meta de energia deve ser maior que zero."},
      {"target_kcal", "600", "A meta de energia deve ser maior que zero."},
      {"portion_grams", -5, "Informe a porção diária em gramas."},
      {"energy_mode", "auto", "Modo de cálculo da meta de energia inválido."},
      {"energy_factor", 1.6, "Fator energia do sistema antigo abaixo de 20: use \"NER × fator\"."},
      {"weight_basis", "peso", "Peso usado inválido."},
      {"pathology_id", "not-a-uuid", "Distribuição calórica alvo inválida."},
      {"custom_distribution", Json::parse(R"({"proteina": {"min": 40, "max": 30}})"),
       "Distribuição calórica personalizada: o mínimo passa do máximo."},
      {"custom_distribution", Json::parse(R"({"fibra": {"min": 1}})"),
       "Distribuição calórica personalizada inválida."},
      {"custom_distribution", Json::parse(R"({"proteina": {"min": 140}})"),
       "Distribuição calórica personalizada inválida."},
      {"disease_applied", Json::parse(R"(["sodio", "kryptonita"])"),
       "Lista de sugestões das patologias inválida."},
      {"supplement_pcts", Json::array(), "Porcentagens de suplementação inválidas."},
  };
  // A fresh menu per case keeps one change from leaking into the next.
  for (const auto& c : cases) {
    Json menu = SoundMenu();
    menu[c.key] = c.value;
    EXPECT_EQ(Refusal([&] { MenuParameters(menu); }), c.message) << c.key << " " << c.value;
  }
}

TEST(MenuParameters, EveryParameterMustBeSentAndNoOther) {
  Json missing = SoundMenu();
  // Removing a key is refused even though its value in SoundMenu is null: null does not stand for
  // absence.
  missing.erase("portion_grams");
  EXPECT_EQ(Refusal([&] { MenuParameters(missing); }),
            "Falta o parâmetro do cardápio: portion_grams");
  Json extra = SoundMenu();
  extra["shared"] = true;
  EXPECT_EQ(Refusal([&] { MenuParameters(extra); }), "Parâmetro desconhecido do cardápio: shared");
  Json ner = SoundMenu();
  // In ner mode the factor is a multiplier, so 95, valid for legado, is refused.
  ner["energy_mode"] = "ner";
  ner["energy_factor"] = 95;
  EXPECT_EQ(Refusal([&] { MenuParameters(ner); }),
            "Fator (× NER) de 20 ou mais: use \"Fator energia × peso\".");
}

}  // namespace
}  // namespace zelvana::core
