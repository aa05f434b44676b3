// HS256 JSON Web Tokens (access tokens) and the small crypto helpers the
// server uses, all on libsodium.
#pragma once

#include <optional>
#include <string>

#include "core/values.h"

namespace zelvana::core {

std::string Base64UrlEncode(std::string_view bytes);
std::optional<std::string> Base64UrlDecode(std::string_view text);
std::string Sha256Hex(std::string_view bytes);
std::string HmacSha256(std::string_view key, std::string_view message);  // raw 32 bytes
// Constant-time comparison of two texts of any length.
bool SafeEquals(std::string_view a, std::string_view b);
// n random bytes as base64url text / lower-case hex.
std::string RandomToken(size_t bytes);
std::string RandomHex(size_t bytes);

std::string SignJwt(const Json& claims, std::string_view key);
// Checks the structure, the algorithm (HS256 only) and the signature; returns
// the claims. The caller checks exp and the other claims.
std::optional<Json> VerifyJwt(std::string_view token, std::string_view key);

}  // namespace zelvana::core
