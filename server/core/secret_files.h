// Secrets kept in files: the token signing key, the signed-URL key and the
// publishable key. Several servers on one database read the same files, so
// that each accepts the others' tokens and signed links.
#pragma once

#include <stdexcept>
#include <string>

namespace zelvana::core {

// A secret file refused: its message names the file and what to do.
class SecretFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a secret must look like; checked on every read.
struct SecretRule {
  const char* what;  // "token signing key", for the messages
  size_t min_length;
};
inline constexpr SecretRule kSigningKeyRule{"token signing key", 32};
inline constexpr SecretRule kSignedUrlKeyRule{"signed-URL key", 32};
inline constexpr SecretRule kPublishableKeyRule{"publishable key", 20};

// Reads the first line of a secret file the operator named. Refused, as ssh
// and PostgreSQL refuse private keys, when others can read it: it must belong
// to this process's user with no access for group or others (0600), or to
// root with at most group read (0640, for a service user in that group).
// Also refused: a missing, empty or short secret, or one with spaces or
// control characters. Throws SecretFileError.
std::string ReadSecretFile(const std::string& path, const SecretRule& rule);

// Writes value and a newline to a new file of mode 0600 (never replacing
// one); throws SecretFileError when the file exists or cannot be written.
void WriteNewSecretFile(const std::string& path, const std::string& value);

}  // namespace zelvana::core
