#include "core/password_policy.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "core/text.h"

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
    // Short words count too: they are matched against a password's letters.
    if (!word.empty()) {
      words_.insert(AsciiLower(word));
    }
  }
}

namespace {

// The password without its digits, in lower case: "Password1" and
// "2024Dragon" are a list word with a number added. Symbols stay, so a word
// with a year and a symbol is not refused for its word alone.
std::string LettersOf(const std::string& password) {
  std::string letters;
  for (char c : password) {
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      letters.push_back(c);
    }
  }
  return AsciiLower(letters);
}

// Runs of neighbouring characters ("1234", "abcd", "9876") counted as
// cracklib does: more than three steps of one make a systematic password
// such as "12345678Aa".
int Steps(const std::string& password) {
  int steps = 0;
  for (size_t i = 1; i < password.size(); ++i) {
    const int d =
        static_cast<unsigned char>(password[i]) - static_cast<unsigned char>(password[i - 1]);
    if (d == 1 || d == -1) {
      ++steps;
    }
  }
  return steps;
}

}  // namespace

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
  if (Steps(password) > 3 || words_.count(AsciiLower(password)) ||
      words_.count(LettersOf(password))) {
    return PasswordProblem{
        "pwned", "Password is known to be weak and easy to guess, please choose a different one."};
  }
  return std::nullopt;
}

}  // namespace zelvana::core
