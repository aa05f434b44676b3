// Rules on account, team and terms data that column types and access rules
// cannot state: what an invitation address, a signature image, a profile's
// specialties and onboarding record and a terms acceptance must be. The
// interface checks the same things; these checks are the ones that count.
#pragma once

#include <string>
#include <string_view>

#include "core/caller.h"
#include "core/schema.h"
#include "core/sql_builder.h"
#include "core/values.h"

namespace zelvana::core {

// Largest decoded signature image.
inline constexpr size_t kMaxSignatureBytes = size_t{1} << 20;
// Largest stored onboarding record (JSON text).
inline constexpr size_t kMaxOnboardingBytes = size_t{32} * 1024;

// The terms-of-use versions a user can accept.
bool KnownTermsVersion(std::string_view version);

// 64 lower-case hexadecimal digits.
bool IsSha256Hex(std::string_view text);

// The digits of text form a valid CPF (11 digits) or CNPJ (14 digits) by the
// check-digit rules; one digit repeated throughout is never valid.
bool ValidCpfOrCnpj(std::string_view text);

// The address an invitation is stored under: trimmed and lower-cased, of the
// form text "@" text "." text without spaces, and not the inviter's own.
// Refuses (400 P0001) with the interface's texts otherwise.
std::string InvitationEmail(const std::string& raw, const std::string& own_email);

// Refuses (400 P0001) anything but a "data:image/png;base64," URL whose bytes
// are a PNG (signature and header chunk) of at most kMaxSignatureBytes.
void CheckSignaturePng(const std::string& data_url);

// A profile's specialties as stored: the catalogue codes of the list, in
// their order, without repeats; unknown codes are dropped (an older server
// keeps a newer interface's choice minus what it does not know). Anything
// but a list of texts is refused.
Json CleanSpecialties(const Json& value);

// Applies the rules above to a row written through /rest/v1 (insert, upsert
// or update) before it reaches the database.
void ApplyAccountRowRules(const Caller& caller, const Table& table, ColumnValues& values);

// The registration data of a terms acceptance, as accept_terms receives it.
struct TermsRegistration {
  std::string country, full_name, document, phone, cep, address, city, uf;
};

// The first n characters (not bytes) of UTF-8 text.
std::string FirstCharacters(const std::string& text, size_t n);

// Refuses (400 P0001) registration data the acceptance form would refuse,
// with its message; the first failure wins, in the form's order.
void CheckTermsRegistration(const TermsRegistration& r);

}  // namespace zelvana::core
