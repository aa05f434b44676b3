#include "core/seed.h"

#include <gtest/gtest.h>

namespace zelvana::core {
namespace {

TEST(ParseCsv, QuotesCommasAndLineEnds) {
  auto rows = ParseCsv("id,name,note\r\n1,\"Arroz, integral\",\"diz \"\"oi\"\"\"\n2,,\"a\nb\"\n");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "Arroz, integral", "diz \"oi\""}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"2", "", "a\nb"}));
  EXPECT_EQ(ParseCsv("a,b").size(), 1u);
  EXPECT_THROW(ParseCsv("a,\"b"), std::runtime_error);
  EXPECT_THROW(ParseCsv("a,b\"c\"\n"), std::runtime_error);
}

}  // namespace
}  // namespace zelvana::core
