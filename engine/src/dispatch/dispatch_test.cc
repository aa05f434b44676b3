// The JSON boundary: encoding of absent and non-finite values, and malformed
// calls reported as errors instead of thrown.
#include "zelvana/dispatch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "dispatch/call_table.h"

namespace zelvana {
namespace {

using nlohmann::json;

json Answer(const std::string& name, const std::string& args) {
  return json::parse(Call(name, args));
}

TEST(Dispatch, NonFiniteNumbersTravelAsText) {
  EXPECT_EQ(Answer("waterByWeight", R"({"weightKg":1e200,"mlPerKg":1e200})"),
            json::parse(R"({"ok":"Infinity"})"));
  EXPECT_EQ(Answer("commaNumber", R"({"value":"-Infinity"})"),
            json::parse(R"({"ok":"-Infinity"})"));
  EXPECT_EQ(Answer("positiveNumberCheck", R"({"value":"NaN","label":"Peso"})")["error"]["message"],
            "Peso deve ser um número maior que zero (recebido: NaN).");
}

TEST(Dispatch, NullReadsAsAbsent) {
  const json answer =
      Answer("energyRequirement",
             R"({"profile":{"id":"p1","species":"cao","lifeStage":"adulto","currentWeightKg":10,)"
             R"("idealWeightKg":null,"condition":null,"activityFactor":null}})");
  EXPECT_EQ(answer["ok"]["factorSource"], "Cão adulto: 95 × peso^0,75 (sistema antigo)");
  EXPECT_FALSE(answer["ok"].contains("weekFactor"));
}

TEST(Dispatch, MalformedCallsAreErrorsOfKindError) {
  struct Case {
    const char* name;
    const char* args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"restingEnergy", "[1]", "arguments must be a JSON object"},
      {"restingEnergy", "", "arguments must be a JSON object"},
      {"restingEnergy", "{}", "argument \"weightKg\": required"},
      {"restingEnergy", R"({"weightKg":"10"})", "argument \"weightKg\": expected a number"},
      {"energyRequirement",
       R"({"profile":{"id":"p1","species":"cao","lifeStage":"adulto",)"
       R"("currentWeightKg":10,"idealWeigthKg":8}})",
       "argument \"profile\": unknown field \"idealWeigthKg\""},
      {"energyRequirement",
       R"({"profile":{"id":"p1","species":"cao","lifeStage":"filhote",)"
       R"("currentWeightKg":10,"ageDays":3.5}})",
       "argument \"ageDays\": expected an integer"},
      {"sourceForDisplay", R"({"text":"x","lang":"en"})",
       "argument \"lang\": expected \"pt\" or \"es\""},
      {"wholeDaysOfAge", R"({"birthDate":"2024-01-01","today":"ontem"})",
       "today is not a valid ISO date: \"ontem\""},
      {"internal.nothing", "{}", "unknown function \"internal.nothing\""},
      // The menu functions take their species and life stage as codes parsed here; a code
      // they do not know was read as a dog or an adult before.
      {"menuRatios", R"({"totals":{},"species":"cao","lifeStage":"idoso"})",
       "argument \"lifeStage\": unknown code \"idoso\""},
      {"calciumPhosphorusCheck",
       R"({"calciumMg":1,"phosphorusMg":1,"species":"coelho",)"
       R"("lifeStage":"adulto"})",
       "argument \"species\": unknown code \"coelho\""},
      {"projectRatios",
       R"({"totals":{},"per100g":{},"grams":1,"species":"gato",)"
       R"("lifeStage":"Filhote"})",
       "argument \"lifeStage\": unknown code \"Filhote\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args);
    const json answer = Answer(c.name, c.args);
    EXPECT_EQ(answer["error"]["kind"], "Error");
    EXPECT_EQ(answer["error"]["message"], c.message);
  }
}

// A misspelt argument would otherwise be ignored and its default used
// ("atwatr" leaving the modified factors in force): every name refuses it,
// before any other check.
TEST(Dispatch, EveryCallRefusesAnUndeclaredArgument) {
  std::size_t calls = 0;
  for (const dispatch::CallTable* table : dispatch::CallTables()) {
    for (const dispatch::CallEntry& entry : table->entries) {
      SCOPED_TRACE(std::string(entry.name));
      const json answer = Answer(std::string(entry.name), R"({"atwatr":"padrao"})");
      EXPECT_EQ(answer["error"]["kind"], "Error");
      EXPECT_EQ(answer["error"]["message"], "Argumento desconhecido: atwatr");
      ++calls;
    }
  }
  EXPECT_GT(calls, 60u);
  // Declared arguments pass, the optional mark aside; the first stranger is named.
  const std::string menu =
      R"("patientId":"p1","menu":{"id":"m","patientId":"p1","items":[]},"compositions":{})";
  EXPECT_TRUE(Answer("composeMenu", "{" + menu + R"(,"atwater":"padrao"})").contains("ok"));
  EXPECT_EQ(
      Answer("composeMenu", "{" + menu + R"(,"atwater":"padrao","grams":1})")["error"]["message"],
      "Argumento desconhecido: grams");
}

// The README's tables of dispatcher names list exactly the declared
// arguments, with the same optional marks: "`atwater?` (default …)" reads as
// atwater?, remarks in parentheses and quoted codes aside.
std::map<std::string, std::vector<std::string>> DocumentedArguments() {
  std::ifstream readme(std::string(ZELVANA_REPO_ROOT) + "/engine/README.md");
  std::map<std::string, std::vector<std::string>> documented;
  std::string line;
  bool in_table = false;
  const std::regex quoted("`([^`]*)`");
  const std::regex identifier(R"(^([A-Za-z_][\w.]*\??))");
  while (std::getline(readme, line)) {
    if (line.starts_with("| name | arguments |")) {
      in_table = true;
      continue;
    }
    if (!line.starts_with("|")) {
      in_table = false;
    }
    if (!in_table || !line.starts_with("| `")) {
      continue;
    }
    // Cells split on "|" not escaped as "\|".
    std::vector<std::string> cells{""};
    for (std::size_t i = 1; i < line.size(); ++i) {
      if (line[i] == '|' && line[i - 1] != '\\') {
        cells.emplace_back();
      } else {
        cells.back() += line[i];
      }
    }
    std::string args = cells.at(1);
    for (std::size_t open; (open = args.rfind('(')) != std::string::npos;) {
      const std::size_t close = args.find(')', open);
      args.erase(open, close == std::string::npos ? std::string::npos : close - open + 1);
    }
    std::vector<std::string> declared;
    for (auto it = std::sregex_iterator(args.begin(), args.end(), quoted);
         it != std::sregex_iterator(); ++it) {
      const std::string token = (*it)[1];
      std::smatch m;
      if (std::regex_search(token, m, identifier)) {
        declared.push_back(m[1]);
      }
    }
    const std::string names = cells.at(0);
    for (auto it = std::sregex_iterator(names.begin(), names.end(), quoted);
         it != std::sregex_iterator(); ++it) {
      documented[(*it)[1]] = declared;
    }
  }
  return documented;
}

TEST(Dispatch, ReadmeTablesMatchTheDeclaredArguments) {
  auto documented = DocumentedArguments();
  ASSERT_GT(documented.size(), 60u);
  for (const dispatch::CallTable* table : dispatch::CallTables()) {
    for (const dispatch::CallEntry& entry : table->entries) {
      const std::string name(entry.name);
      SCOPED_TRACE(name);
      const auto it = documented.find(name);
      if (it == documented.end()) {
        ADD_FAILURE() << "not in engine/README.md";
        continue;
      }
      EXPECT_EQ(it->second, std::vector<std::string>(entry.args.begin(), entry.args.end()));
      documented.erase(it);
    }
  }
  for (const auto& [name, args] : documented) {
    ADD_FAILURE() << "documented but not declared: " << name;
  }
}

TEST(Dispatch, InvalidUtf8InTextDoesNotBreakTheAnswer) {
  const std::string answer = Call("sourceForDisplay", "{\"text\":\"C\xC3\",\"lang\":\"pt\"}");
  EXPECT_TRUE(json::accept(answer)) << answer;
}

}  // namespace
}  // namespace zelvana
