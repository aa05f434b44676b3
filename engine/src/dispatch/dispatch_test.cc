// The JSON boundary: encoding of absent and non-finite values, and malformed
// calls reported as errors instead of thrown.
#include "zelvana/dispatch.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args);
    const json answer = Answer(c.name, c.args);
    EXPECT_EQ(answer["error"]["kind"], "Error");
    EXPECT_EQ(answer["error"]["message"], c.message);
  }
}

TEST(Dispatch, InvalidUtf8InTextDoesNotBreakTheAnswer) {
  const std::string answer = Call("sourceForDisplay", "{\"text\":\"C\xC3\",\"lang\":\"pt\"}");
  EXPECT_TRUE(json::accept(answer)) << answer;
}

}  // namespace
}  // namespace zelvana
