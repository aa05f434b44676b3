/*
 * Wraps libsodium for unpadded base64url, SHA-256, HMAC-SHA-256 and random bytes, and builds HS256
 * tokens from them. SignJwt encodes a fixed header and the dumped claims, then appends the MAC of
 * "header.payload". VerifyJwt splits the token into three parts and decodes them. It then requires
 * an HS256 header, compares MACs in constant time, and returns the claims only when they form an
 * object.
 */
#include "core/jwt.h"

#include <sodium.h>

#include "core/json_text.h"

namespace zelvana::core {

std::string Base64UrlEncode(std::string_view bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING),
                  '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  // The encoded length counts a terminating NUL, so the string is cut back to the text before it.
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
  // Decoded bytes never outnumber input characters, so text.size() is room enough; length then
  // trims the string to the bytes written.
  std::string out(text.size(), '\0');
  size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return ToHex(digest, sizeof digest);
}

std::string HmacSha256(std::string_view key, std::string_view message) {
  crypto_auth_hmacsha256_state state;
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()),
                              key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                message.size());
  crypto_auth_hmacsha256_final(&state, mac);
  return std::string(reinterpret_cast<char*>(mac), sizeof mac);
}

bool SafeEquals(std::string_view a, std::string_view b) {
  // Only texts of equal length reach the constant-time compare; a length mismatch returns at once.
  if (a.size() != b.size()) {
    return false;
  }
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string RandomToken(size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  // With no padding, 32 bytes become 43 characters.
  return Base64UrlEncode(raw);
}

std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  return ToHex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

std::string SignJwt(const Json& claims, std::string_view key) {
  const std::string header = Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
  const std::string payload = Base64UrlEncode(claims.dump());
  const std::string signing_input = header + "." + payload;
  return signing_input + "." + Base64UrlEncode(HmacSha256(key, signing_input));
}

std::optional<Json> VerifyJwt(std::string_view token, std::string_view key) {
  // Bounding the size first limits the decoding and parsing done for any one token.
  if (token.size() > 8192) {
    return std::nullopt;
  }
  const size_t first = token.find('.');
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  const size_t second = token.find('.', first + 1);
  // Exactly two dots are allowed: a token with a fourth part is refused.
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  auto header = Base64UrlDecode(token.substr(0, first));
  auto signature = Base64UrlDecode(token.substr(second + 1));
  auto payload = Base64UrlDecode(token.substr(first + 1, second - first - 1));
  if (!header || !signature || !payload) {
    return std::nullopt;
  }
  const Json h = ParseJsonText(*header).value_or(Json());
  if (!h.is_object() || h.value("alg", "") != "HS256") {
    return std::nullopt;
  }
  // The MAC covers the first two parts as received, not re-encoded, so their text must match what
  // was signed byte for byte.
  if (!SafeEquals(*signature, HmacSha256(key, token.substr(0, second)))) {
    return std::nullopt;
  }
  // A payload that is not a JSON object, including one the parser refuses, yields nullopt.
  Json claims = ParseJsonText(*payload).value_or(Json());
  if (!claims.is_object()) {
    return std::nullopt;
  }
  return claims;
}

}  // namespace zelvana::core
