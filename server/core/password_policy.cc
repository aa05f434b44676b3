#include "core/password_policy.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "core/values.h"

namespace zelvana::core {

PasswordPolicy::PasswordPolicy(const std::string& word_list_path) {
  if (word_list_path.empty()) {
    return;
  }
  std::ifstream in(word_list_path);
  std::string word;
  while (std::getline(in, word)) {
    if (!word.empty() && word.back() == '\r') {
      word.pop_back();
    }
    // Words shorter than the minimum length can never be accepted passwords.
    if (word.size() >= 8) {
      words_.insert(AsciiLower(word));
    }
  }
}

std::optional<PasswordProblem> PasswordPolicy::Check(const std::string& password) const {
  if (password.size() < 8) {
    return PasswordProblem{"length", "Password should be at least 8 characters."};
  }
  if (password.size() > 128) {
    return PasswordProblem{"length", "Password cannot be longer than 128 characters."};
  }
  const auto has = [&](int (*pred)(int)) {
    return std::any_of(password.begin(), password.end(),
                       [&](char c) { return pred(static_cast<unsigned char>(c)) != 0; });
  };
  if (!has(islower) || !has(isupper) || !has(isdigit)) {
    return PasswordProblem{
        "characters",
        "Password should contain at least one character of each: abcdefghijklmnopqrstuvwxyz, "
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ, 0123456789."};
  }
  if (words_.count(AsciiLower(password))) {
    return PasswordProblem{
        "pwned", "Password is known to be weak and easy to guess, please choose a different one."};
  }
  return std::nullopt;
}

}  // namespace zelvana::core
