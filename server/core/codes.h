// The coded values the server decides on, as types. Text comes in at the
// edges (a stored row, a query parameter) and is parsed there once; the
// server's rules compare enum values, and the text form is written back only
// at the edges (SQL parameters, answers).
#pragma once

#include <optional>
#include <string_view>

namespace zelvana::core {

// A member's role in a clinic (clinic_members.role, clinic_invites.role).
enum class Role { kAdmin, kVeterinarian, kAuxiliary };
// "admin" | "veterinario" | "auxiliar"; nullopt for anything else.
std::optional<Role> ParseRole(std::string_view text);
std::string_view RoleText(Role role);

// Which sign-ins a sign-out ends (?scope= of /auth/v1/logout).
enum class LogoutScope { kGlobal, kLocal, kOthers };
// "global" | "local" | "others"; nullopt for anything else.
std::optional<LogoutScope> ParseLogoutScope(std::string_view text);

// The state of a feature switch (feature_switches.state, user_features.state).
enum class FeatureState { kOff, kOn, kTesting };
// "on" | "testing"; any other text is off.
FeatureState ParseFeatureState(std::string_view text);

}  // namespace zelvana::core
