/*
 * Checks ParseSelect and ParseQuery against well-formed and malformed input. The good cases check
 * the parsed items, conditions, ordering and paging field by field. The bad ones expect each text
 * to throw ApiError. Conditions are indexed in the order their parameters appear, and keys with an
 * embedding prefix land in that embedding's options rather than the root's.
 */
#include "core/query.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace zelvana::core {
namespace {

TEST(ParseSelect, EmbeddingsAliasesAndHints) {
  // Five top-level items. "tutor:tutors(...)" puts the alias before the colon and the embedded
  // name after it, with two children. "!inner" sets inner. Any other "!word" becomes the hint, as
  // "copied_from_menu_id" does here.
  auto items = ParseSelect(
      "id,name,tutor:tutors(full_name,phone),food_plans!inner(clinic_id),m:menus!copied_from_menu_"
      "id(*)");
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].kind, SelectItem::Kind::kColumn);
  EXPECT_EQ(items[2].kind, SelectItem::Kind::kEmbed);
  EXPECT_EQ(items[2].name, "tutors");
  EXPECT_EQ(items[2].alias, "tutor");
  EXPECT_EQ(items[2].children.size(), 2u);
  EXPECT_TRUE(items[3].inner);
  EXPECT_EQ(items[4].hint, "copied_from_menu_id");
  EXPECT_EQ(items[4].children[0].kind, SelectItem::Kind::kStar);
}

TEST(ParseSelect, RejectsMalformed) {
  // Each text must throw instead of yielding items. The list covers empty input, an empty item,
  // unbalanced parentheses, punctuation the grammar lacks, casts and arrows, deep nesting, a
  // spread prefix and quoted names.
  const char* bad[] = {"",
                       "id,,name",
                       "tutors(name",
                       "a;drop table x",
                       "name::text",
                       "data->a",
                       "x(y(z(w(v(u(t(s(r(q(p)))))))))))",
                       "...tutors(name)",
                       "\"a b\""};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParseSelect(text), ApiError);
  }
}

TEST(ParseQuery, FiltersOrderAndPaging) {
  // The query holds five filters. Percent escapes are decoded inside values: "%2C" gives the comma
  // in "id,name", "%25" gives the percent signs, and the quoted "%22b%2Cc%22" stays one in-list
  // value.
  Query q = ParseQuery(
      "select=id%2Cname&clinic_id=eq.c1&active=is.true&name=ilike.%25ana%25&id=in.(a,%22b%2Cc%22)"
      "&weight_kg=not.gt.3.5&order=name.asc.nullslast,created_at.desc&limit=1000&offset=2000");
  const ResourceOptions& root = q.Root();
  ASSERT_EQ(root.conditions.size(), 5u);
  EXPECT_EQ(root.conditions[0].filter.op, FilterOp::kEq);
  EXPECT_EQ(root.conditions[0].filter.value, "c1");
  EXPECT_EQ(root.conditions[2].filter.value, "%ana%");
  // The quotes group "b,c" as one element and are dropped from the stored value.
  EXPECT_EQ(root.conditions[3].filter.values, (std::vector<std::string>{"a", "b,c"}));
  EXPECT_TRUE(root.conditions[4].filter.negate);
  EXPECT_EQ(root.conditions[4].filter.value, "3.5");
  ASSERT_EQ(root.order.size(), 2u);
  // "nullslast" stores false; an order term without a nulls suffix leaves the optional unset.
  EXPECT_EQ(root.order[0].nulls_first, std::optional<bool>(false));
  EXPECT_TRUE(root.order[1].descending);
  EXPECT_EQ(root.limit, 1000);
  EXPECT_EQ(root.offset, 2000);
}

TEST(ParseQuery, EmbeddedResourceOptionsAndLogicTrees) {
  // "food_plans.clinic_id" and "food_plans.order" go into resources["food_plans"], leaving the
  // root with only the "or" tree and the negated "and" group.
  Query q = ParseQuery(
      "select=*,food_plans!inner(clinic_id)&food_plans.clinic_id=eq.X&food_plans.order=name"
      "&or=(name.ilike.*rex*,and(species.eq.cao,active.not.is.false))&not.and=(a.eq.1,b.eq.2)");
  ASSERT_TRUE(q.resources.count("food_plans"));
  EXPECT_EQ(q.resources.at("food_plans").conditions[0].filter.column, "clinic_id");
  EXPECT_EQ(q.resources.at("food_plans").order[0].column, "name");
  const auto& root = q.Root().conditions;
  ASSERT_EQ(root.size(), 2u);
  EXPECT_EQ(root[0].kind, Condition::Kind::kOr);
  EXPECT_EQ(root[0].children[1].kind, Condition::Kind::kAnd);
  // Inside a logic tree, "active.not.is.false" sets negate on the leaf filter.
  EXPECT_TRUE(root[0].children[1].children[1].filter.negate);
  // A "not." prefix on the key negates the whole group, not its children.
  EXPECT_TRUE(root[1].negate);
}

TEST(ParseQuery, PlusIsSpaceAndPercentDecoding) {
  // "+" decodes to a space, while "%2B" decodes to a literal plus that is not turned into a space
  // afterwards.
  Query q = ParseQuery("name=eq.Ana+Maria&note=eq.a%2Bb");
  EXPECT_EQ(q.Root().conditions[0].filter.value, "Ana Maria");
  EXPECT_EQ(q.Root().conditions[1].filter.value, "a+b");
}

TEST(ParseQuery, RejectsMalformedFilters) {
  const char* bad[] = {"id=zz.1",       "id=eq",        "id=in.(a,b", "id=is.maybe",
                       "limit=-1",      "limit=ten",    "or=(a.eq.1", "or=a.eq.1",
                       "order=name.up", "na%20me=eq.1", "select=",    "id=like(any).{a}",
                       "a.b.c;d=eq.1"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParseQuery(text), ApiError);
  }
}

TEST(ParseQuery, DeepLogicTreeIsRefused) {
  // Twenty nested "(or" openings with nothing closing them; the test expects ApiError for the
  // whole query.
  std::string text = "or=";
  for (int i = 0; i < 20; ++i) {
    text += "(or";
  }
  EXPECT_THROW(ParseQuery(text), ApiError);
}

}  // namespace
}  // namespace zelvana::core
