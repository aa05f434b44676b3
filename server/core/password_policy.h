// The password policy of sign-up and password change, answering with the
// texts the interface maps to its own messages:
//   fewer than 8 characters        → "Password should be at least 8 characters."
//   no lower, upper or digit       → "Password should contain at least one character of each: ..."
//   in the common-password list    → "Password is known to be weak and easy to guess, ..."
// The list is a word list such as cracklib's (/usr/share/dict/cracklib-small),
// compared without regard to case with the whole password and with its
// letters alone (digits taken out); a password made of runs of neighbouring
// characters ("12345678Aa") counts as common too.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>

namespace zelvana::core {

struct PasswordProblem {
  std::string reason;   // "length" | "characters" | "pwned"
  std::string message;  // GoTrue's wording
};

class PasswordPolicy {
 public:
  // An empty path or an unreadable file leaves the common-password check off.
  explicit PasswordPolicy(const std::string& word_list_path);
  std::optional<PasswordProblem> Check(const std::string& password) const;
  size_t word_count() const { return words_.size(); }

 private:
  std::unordered_set<std::string> words_;
};

}  // namespace zelvana::core
