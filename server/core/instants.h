// Instants and dates. Instants are kept in one canonical text form
// ("2026-03-05T14:07:09.123456+00:00", UTC, fixed width) so that text order
// is time order on both databases.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelvana::core {

// Current time in the canonical form, and that time moved by offset seconds.
std::string NowTimestamp();
std::string TimestampFromNow(int64_t offset_seconds);
// Canonical form of an ISO 8601 instant; nullopt when it is not one.
std::optional<std::string> NormalizeTimestamp(const std::string& text);
// True for a real calendar date "YYYY-MM-DD".
bool IsIsoDate(const std::string& text);

}  // namespace zelvana::core
