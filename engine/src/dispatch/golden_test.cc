// Runs the golden table (engine/testdata/golden.json) through the native
// dispatcher. The WebAssembly build runs the same file under Node
// (engine/wasm/golden.test.mjs), so the two builds cannot drift apart.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "zelvana/dispatch.h"

namespace zelvana {
namespace {

using nlohmann::json;

json LoadGolden() {
  std::ifstream file(ZELVANA_GOLDEN_FILE);
  return json::parse(file);
}

// The first difference between an expected and an actual value, or "".
// Numbers agree within a relative 1e-9; keys must match exactly, so an
// absent field must be absent.
std::string Difference(const json& want, const json& got, const std::string& path) {
  if (want.is_number() && got.is_number()) {
    const double a = want.get<double>();
    const double b = got.get<double>();
    if (a == b || std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b))) return "";
    return path + ": expected " + want.dump() + ", got " + got.dump();
  }
  if (want.type() != got.type()) return path + ": expected " + want.dump() + ", got " + got.dump();
  if (want.is_object()) {
    for (const auto& item : want.items()) {
      if (!got.contains(item.key())) return path + "." + item.key() + ": missing";
      std::string d = Difference(item.value(), got[item.key()], path + "." + item.key());
      if (!d.empty()) return d;
    }
    for (const auto& item : got.items()) {
      if (!want.contains(item.key())) return path + "." + item.key() + ": unexpected";
    }
    return "";
  }
  if (want.is_array()) {
    if (want.size() != got.size())
      return path + ": expected " + want.dump() + ", got " + got.dump();
    for (std::size_t i = 0; i < want.size(); ++i) {
      std::string d = Difference(want[i], got[i], path + "[" + std::to_string(i) + "]");
      if (!d.empty()) return d;
    }
    return "";
  }
  return want == got ? "" : path + ": expected " + want.dump() + ", got " + got.dump();
}

// Runs every case of a golden table, in order, through the dispatcher.
void ExpectEveryCaseMatches(const json& golden) {
  ASSERT_FALSE(golden["cases"].empty());
  for (const json& c : golden["cases"]) {
    const std::string name = c["name"];
    SCOPED_TRACE(name);
    const json got = json::parse(Call(c["call"].get<std::string>(), c["args"].dump()));
    json want;
    if (c.contains("ok")) {
      want["ok"] = c["ok"];
    } else {
      want["error"] = c["error"];
    }
    EXPECT_EQ(Difference(want, got, "result"), "");
  }
}

TEST(GoldenTable, EveryCaseMatchesTheNativeEngine) { ExpectEveryCaseMatches(LoadGolden()); }

// Diet formulation keeps its cases in a file of its own; they run in order,
// since loaded food indexes and compositions stay in the engine.
TEST(GoldenTable, EveryDietCaseMatchesTheNativeEngine) {
  std::ifstream file(ZELVANA_GOLDEN_DIET_FILE);
  ExpectEveryCaseMatches(json::parse(file));
}

// Guidelines, specialties and adequacy keep their cases in a file of their own.
TEST(GoldenTable, EveryClinicalCaseMatchesTheNativeEngine) {
  std::ifstream file(ZELVANA_GOLDEN_CLINICAL_FILE);
  ExpectEveryCaseMatches(json::parse(file));
}

// Body composition and the body assessment keep their cases in a file of their own.
TEST(GoldenTable, EveryBodyCaseMatchesTheNativeEngine) {
  std::ifstream file(ZELVANA_GOLDEN_BODY_FILE);
  ExpectEveryCaseMatches(json::parse(file));
}

// The menu editor's rules keep their cases in a file of their own.
TEST(GoldenTable, EveryEditorCaseMatchesTheNativeEngine) {
  std::ifstream file(ZELVANA_GOLDEN_EDITOR_FILE);
  ExpectEveryCaseMatches(json::parse(file));
}

// Amino acids, fine adjustment and supplementation keep their cases in a file
// of their own.
TEST(GoldenTable, EverySupplementCaseMatchesTheNativeEngine) {
  std::ifstream file(ZELVANA_GOLDEN_SUPPLEMENT_FILE);
  ExpectEveryCaseMatches(json::parse(file));
}

// Every failure text of the profile and energy rules is pinned by a case.
TEST(GoldenTable, CoversEveryErrorText) {
  std::set<std::string> messages;
  const json golden = LoadGolden();
  for (const json& c : golden["cases"]) {
    if (c.contains("error")) messages.insert(c["error"]["message"].get<std::string>());
  }
  const std::string positive = " deve ser um número maior que zero (recebido: 0).";
  // The long messages are split literals on purpose, not missing commas.
  // NOLINTBEGIN(bugprone-suspicious-missing-comma)
  const char* const required[] = {
      "Peso ideal não informado para este paciente.",
      "Paciente não informado.",
      "Peso inválido.",
      "Resultado de outro paciente.",
      "Cardápio do paciente m9 usado no cálculo do paciente p1",
      "Esta situação não tem fator padrão (exótico ou filhote sem idade). Informe o fator "
      "energético.",
      "Para lactantes, informe a semana de lactação e o número de filhotes no cadastro (ou o fator "
      "energético).",
      "Informe a semana de gestação (1 ou mais).",
      "Informe a semana de lactação (1 ou mais).",
      "Informe o número de filhotes (1 ou mais).",
      "O peso adulto esperado está menor que o peso atual. Confira o cadastro.",
      "Fórmula de gestação só para cadelas gestantes.",
      "Cálculo de lactação só para lactantes.",
      "Fórmula de gato exótico só de 6 meses a 4 anos (informe a idade).",
      "Fórmula de obesidade felina só para gatos.",
      "Cálculo de neonato só para filhotes de cão com até 27 dias de vida.",
      "Fórmula de crescimento só para filhotes.",
      "Informe a idade do filhote (ou o peso adulto esperado).",
      "Filhote já passou da idade de crescimento da tabela: use o cálculo de adulto.",
      "Filhote já passou de 1 ano: use o cálculo de adulto.",
  };
  // NOLINTEND(bugprone-suspicious-missing-comma)
  for (const char* message : required) EXPECT_TRUE(messages.count(message)) << message;
  for (const char* label :
       {"Peso", "Peso atual", "Peso ideal", "Peso adulto esperado", "Fator energia", "ml por kg",
        "Calorias da dieta", "Energia do leite (kcal/ml)"}) {
    EXPECT_TRUE(messages.count(label + positive)) << label;
  }
  EXPECT_TRUE(messages.count("ml por kcal deve ser um número maior que zero (recebido: -1)."));
}

}  // namespace
}  // namespace zelvana
