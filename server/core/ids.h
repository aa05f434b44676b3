// Identifiers: UUIDs and the hexadecimal form of bytes.
#pragma once

#include <cstddef>
#include <string>

namespace zelvana::core {

// True for a UUID in the 8-4-4-4-12 hexadecimal form (any case).
bool IsUuid(const std::string& text);
// A random UUID version 4 (libsodium's generator).
std::string NewUuid();
// Lower-case hexadecimal of bytes.
std::string ToHex(const unsigned char* data, size_t size);

}  // namespace zelvana::core
