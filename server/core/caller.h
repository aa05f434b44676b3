// Who is calling: resolved once per request from the access token and the
// caller's memberships, then consulted by every access decision.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/codes.h"

namespace zelvana::core {

struct Caller {
  bool signed_in = false;
  std::string user_id;
  std::string email;
  bool email_confirmed = false;
  std::string session_id;
  std::map<std::string, Role> roles;  // clinic id → role there
  std::set<std::string> flags;        // the account's true flags (boolean columns of user_flags):
                                      // "platform_admin", "food_editor", "content_reviewer"

  bool HasFlag(const std::string& flag) const { return flags.count(flag) > 0; }
  // The caller's role in a clinic; nullopt when not a member.
  std::optional<Role> RoleIn(const std::string& clinic_id) const {
    auto it = roles.find(clinic_id);
    return it == roles.end() ? std::nullopt : std::optional<Role>(it->second);
  }
};

}  // namespace zelvana::core
