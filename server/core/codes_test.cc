/*
 * Checks that each role's text parses back to the same role, and that near spellings such as an
 * empty string, another case, a trailing space or an accented word are rejected; logout scopes and
 * feature states parse only their exact lowercase text.
 */
#include "core/codes.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvana::core {
namespace {

TEST(Codes, RolesReadBackFromTheirTextAndNothingElseParses) {
  for (Role role : {Role::kAdmin, Role::kVeterinarian, Role::kAuxiliary}) {
    SCOPED_TRACE(std::string(RoleText(role)));
    EXPECT_EQ(ParseRole(RoleText(role)), role);
  }
  EXPECT_EQ(RoleText(Role::kAdmin), "admin");
  EXPECT_EQ(RoleText(Role::kVeterinarian), "veterinario");
  EXPECT_EQ(RoleText(Role::kAuxiliary), "auxiliar");
  for (const char* text : {"", "Admin", "admin ", "veterinária", "owner"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseRole(text), std::nullopt);
  }
}

TEST(Codes, LogoutScopesAndFeatureStates) {
  EXPECT_EQ(ParseLogoutScope("global"), LogoutScope::kGlobal);
  EXPECT_EQ(ParseLogoutScope("local"), LogoutScope::kLocal);
  EXPECT_EQ(ParseLogoutScope("others"), LogoutScope::kOthers);
  EXPECT_EQ(ParseLogoutScope("all"), std::nullopt);
  EXPECT_EQ(ParseLogoutScope("GLOBAL"), std::nullopt);
  EXPECT_EQ(ParseFeatureState("on"), FeatureState::kOn);
  EXPECT_EQ(ParseFeatureState("testing"), FeatureState::kTesting);
  EXPECT_EQ(ParseFeatureState("off"), FeatureState::kOff);
  // A capitalised state falls to off instead of failing, unlike the other parsers, which answer
  // nullopt.
  EXPECT_EQ(ParseFeatureState("On"), FeatureState::kOff);
}

}  // namespace
}  // namespace zelvana::core
