// Who is calling: resolved once per request from the access token and the
// caller's memberships, then consulted by every access decision.
#pragma once

#include <map>
#include <set>
#include <string>

namespace zelvana::core {

struct Caller {
  bool signed_in = false;
  std::string user_id;
  std::string email;
  bool email_confirmed = false;
  std::string session_id;
  std::map<std::string, std::string> roles;  // clinic id → "admin" | "veterinario" | "auxiliar"
  std::set<std::string> flags;               // "platform_admin", "food_editor", "content_reviewer"

  bool HasFlag(const std::string& flag) const { return flags.count(flag) > 0; }
  const std::string* RoleIn(const std::string& clinic_id) const {
    auto it = roles.find(clinic_id);
    return it == roles.end() ? nullptr : &it->second;
  }
};

}  // namespace zelvana::core
