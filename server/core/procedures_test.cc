#include "core/procedures.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zelvana::core
