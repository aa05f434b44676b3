#include "core/procedures.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

namespace zelvana::core {
namespace {

TEST(CompareVersions, NumericPartsCompareAsNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {{"0.1.95", "0.1.95", 0}, {"0.1.95", "0.1.100", -1},  {"0.2.0", "0.1.99", 1},
               {"1.0", "1.0.0", 0},     {"0.1.95", "0.1.95.1", -1}, {"2", "10", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(CompareVersions(c.a, c.b), c.expected);
  }
}

TEST(ScrubEmails, AddressesLeaveReports) {
  EXPECT_EQ(ScrubEmails("Key (email)=(ana.lima+vet@clinica.com.br) already exists"),
            "Key (email)=(…@…) already exists");
  EXPECT_EQ(ScrubEmails("at f (app.js:1:2)"), "at f (app.js:1:2)");
}

// The scrubber is one linear pass; it must find what the pattern it replaced
// finds (leftmost, longest), on texts made of the characters that matter.
TEST(ScrubEmails, FindsWhatThePatternFinds) {
  const std::regex pattern(R"([\w.+-]+@[\w-]+(\.[\w-]+)+)");
  const std::string alphabet = "ab_-.+@ \n9";
  std::mt19937 random(20261213);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const size_t length = random() % 16;
    for (size_t i = 0; i < length; ++i) {
      text.push_back(alphabet[random() % alphabet.size()]);
    }
    SCOPED_TRACE(text);
    ASSERT_EQ(ScrubEmails(text), std::regex_replace(text, pattern, "…@…"));
  }
}

// Long texts used to take the pattern's recursion deep enough to end the
// process; now they cost a pass.
TEST(ScrubEmails, LongTexts) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {std::string(200000, 'a'), std::string(200000, 'a')},
      {std::string(100000, 'a') + "@b.co", "…@…"},
      {"a@" + std::string(100000, 'b') + ".c x", "…@… x"},
      {std::string(50000, '.') + "@", std::string(50000, '.') + "@"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScrubEmails(c.text), c.expected);
  }
  std::string many;
  for (int i = 0; i < 20000; ++i) {
    many += "ana" + std::to_string(i) + "@vet.com.br ";
  }
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    expected += "…@… ";
  }
  EXPECT_EQ(ScrubEmails(many), expected);
}

}  // namespace
}  // namespace zelvana::core
