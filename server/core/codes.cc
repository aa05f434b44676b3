/*
 * Converts between the text held in rows or query parameters and the Role, LogoutScope and
 * FeatureState enums; matching is exact and case-sensitive, so any other spelling answers nullopt,
 * or off for feature states.
 */
#include "core/codes.h"

namespace zelvana::core {

std::optional<Role> ParseRole(std::string_view text) {
  if (text == "admin") {
    return Role::kAdmin;
  }
  if (text == "veterinario") {
    return Role::kVeterinarian;
  }
  if (text == "auxiliar") {
    return Role::kAuxiliary;
  }
  return std::nullopt;
}

std::string_view RoleText(Role role) {
  switch (role) {
    case Role::kAdmin:
      return "admin";
    case Role::kVeterinarian:
      return "veterinario";
    case Role::kAuxiliary:
      return "auxiliar";
  }
  // Reached only when role holds a value outside the three enumerators; the empty string it
  // answers is one that ParseRole rejects.
  return "";
}

std::optional<LogoutScope> ParseLogoutScope(std::string_view text) {
  if (text == "global") {
    return LogoutScope::kGlobal;
  }
  if (text == "local") {
    return LogoutScope::kLocal;
  }
  if (text == "others") {
    return LogoutScope::kOthers;
  }
  return std::nullopt;
}

FeatureState ParseFeatureState(std::string_view text) {
  if (text == "on") {
    return FeatureState::kOn;
  }
  if (text == "testing") {
    return FeatureState::kTesting;
  }
  return FeatureState::kOff;
}

}  // namespace zelvana::core
