/*
 * Enforces rules on invitation addresses, signature images, clinic names, profile specialties,
 * onboarding records and terms registration data. Every refusal is an ApiError 400 P0001 carrying
 * an interface message. ApplyAccountRowRules is the entry point for rows written through the REST
 * path: it matches each value by table and column name, rewrites some in place (the normalized
 * address, the trimmed clinic name, the cleaned specialties) and only checks others.
 * CheckTermsRegistration runs its checks in a fixed order and stops at the first failure.
 */
#include "core/account_rules.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "core/errors.h"
#include "core/json_text.h"

namespace zelvana::core {
namespace {

[[noreturn]] void Refuse(const std::string& message) { throw ApiError(400, "P0001", message); }

std::string Trim(const std::string& s) {
  // Only spaces, tabs, CR and LF are trimmed; text made only of these gives "".
  const size_t b = s.find_first_not_of(" \t\r\n");
  const size_t e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Characters (not bytes) of UTF-8 text, so "Ló" counts as two.
size_t Characters(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // A byte starts a character unless its top two bits are 10, which marks a continuation byte;
    // the two bytes of "ó" therefore count once.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Digits(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
    }
  }
  return digits;
}

// The check digit of the first weights.size() digits: a weighted sum modulo
// 11, 0 for a remainder below 2, else 11 minus the remainder.
char CheckDigit(const std::string& digits, const std::vector<int>& weights) {
  // Only the first weights.size() digits are read, so one digit string serves both check digits.
  // Example: a sum of 100 leaves remainder 1 and gives '0'; a sum of 95 leaves 7 and gives '4'.
  int sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    sum += (digits[i] - '0') * weights[i];
  }
  const int remainder = sum % 11;
  return static_cast<char>('0' + (remainder < 2 ? 0 : 11 - remainder));
}

const std::vector<std::string>& SpecialtyCodes() {
  // The order of this catalogue does not affect the output, which follows the order of the input
  // list.
  static const std::vector<std::string> kCodes = {
      "renal", "urinario",  "dermato", "endocrino", "gastro", "figado",  "cardio",   "onco",
      "neuro", "obesidade", "felinos", "filhotes",  "idosos", "esporte", "intensivo"};
  return kCodes;
}

// The JSON value a json column's bound text holds (it was dumped from a
// parsed body, so it parses back).
Json StoredJson(const SqlValue& value) {
  // A non-text value (SQL null) gives JSON null, and text that fails to parse also gives null,
  // because Json() is null.
  const auto* text = std::get_if<std::string>(&value);
  if (text == nullptr) {
    return nullptr;
  }
  return ParseJsonText(*text).value_or(Json());
}

}  // namespace

std::string FirstCharacters(const std::string& text, size_t n) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // seen counts the characters started before this byte. When the start of character n (0-based)
    // is reached, the prefix before it is returned. Example: for "águas" and n=2, á fills bytes
    // 0–1 and g starts at 2; u starts at 3 with seen equal to 2, which gives "ág" (3 bytes). Text
    // of n or fewer characters comes back whole.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == n) {
      return text.substr(0, i);
    }
  }
  return text;
}

bool KnownTermsVersion(std::string_view version) { return version == "2026-11-16"; }

bool IsSha256Hex(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

bool ValidCpfOrCnpj(std::string_view text) {
  const std::string d = Digits(text);
  // Punctuation and letters are dropped first, so a formatted number and its bare digits are
  // treated alike. Text with no digits, or one digit throughout, is rejected before any sum is
  // run; a remainder of 0 gives the digit 0, so such numbers would otherwise pass.
  if (d.empty() || std::all_of(d.begin(), d.end(), [&](char c) { return c == d[0]; })) {
    return false;
  }
  if (d.size() == 11) {
    // The first check digit (the tenth digit) comes from the nine digits before it; the second
    // (the eleventh) comes from all ten before it.
    return CheckDigit(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}) == d[9] &&
           CheckDigit(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}) == d[10];
  }
  if (d.size() == 14) {
    // The thirteenth digit is checked from the twelve before it, then the fourteenth from
    // thirteen.
    return CheckDigit(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == d[12] &&
           CheckDigit(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == d[13];
  }
  return false;
}

std::string InvitationEmail(const std::string& raw, const std::string& own_email) {
  // Trimming and ASCII lower-casing are applied here and to own_email below, so the two addresses
  // are compared in the same form.
  std::string email = AsciiLower(Trim(raw));
  const size_t at = email.find('@');
  const bool spaced = std::any_of(email.begin(), email.end(), [](char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0 ||
           std::iscntrl(static_cast<unsigned char>(c)) != 0;
  });
  // text "@" text "." text: one '@', and a dot in the domain with text on both sides.
  const size_t dot = at == std::string::npos ? std::string::npos : email.find('.', at + 2);
  // Whitespace or control characters inside the address, more than 254 bytes, a missing or leading
  // '@', or a second '@' all get the same message.
  if (spaced || email.size() > 254 || at == std::string::npos || at == 0 ||
      email.find('@', at + 1) != std::string::npos || dot == std::string::npos ||
      dot + 1 >= email.size()) {
    Refuse("Informe um e-mail válido.");
  }
  if (email == AsciiLower(Trim(own_email))) {
    Refuse("Esse é o seu próprio e-mail.");
  }
  return email;
}

void CheckSignaturePng(const std::string& data_url) {
  static constexpr std::string_view kPrefix = "data:image/png;base64,";
  if (data_url.compare(0, kPrefix.size(), kPrefix) != 0) {
    Refuse("A assinatura precisa ser uma imagem PNG.");
  }
  const std::string_view encoded = std::string_view(data_url).substr(kPrefix.size());
  // Four characters carry three bytes; anything longer is too large already.
  if (encoded.size() > (kMaxSignatureBytes + 2) / 3 * 4) {
    Refuse("A assinatura pode ter até 1 MB.");
  }
  std::string bytes(encoded.size() / 4 * 3 + 3, '\0');
  size_t length = 0;
  const char* end = nullptr;
  // Decoding must consume the whole text: if end stops short, the text holds something outside the
  // base64 alphabet, and it is refused as not a PNG.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(),
                        encoded.data(), encoded.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != encoded.data() + encoded.size()) {
    Refuse("A assinatura precisa ser uma imagem PNG.");
  }
  // length is the count of bytes actually decoded, which is fewer than the buffer's size.
  bytes.resize(length);
  if (bytes.size() > kMaxSignatureBytes) {
    Refuse("A assinatura pode ter até 1 MB.");
  }
  // The PNG signature, then the header chunk (length 13, "IHDR").
  static constexpr std::string_view kHead("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  // 33 bytes is the least a complete header chunk needs: 8 of signature, 4 of length, 4 of type,
  // 13 of data and 4 of CRC. Only the first 16 bytes are compared; the CRC and the header's values
  // are not checked.
  if (bytes.compare(0, kHead.size(), kHead) != 0 || bytes.size() < 33) {
    Refuse("A assinatura precisa ser uma imagem PNG.");
  }
}

Json CleanSpecialties(const Json& value) {
  // A null passes through unchanged, so a profile can clear its specialties.
  if (value.is_null()) {
    return value;
  }
  if (!value.is_array()) {
    Refuse("As especialidades precisam ser uma lista.");
  }
  Json codes = Json::array();
  for (const Json& item : value) {
    if (!item.is_string()) {
      Refuse("As especialidades precisam ser uma lista.");
    }
    const std::string& code = item.get_ref<const std::string&>();
    const auto& known = SpecialtyCodes();
    if (std::find(known.begin(), known.end(), code) != known.end() &&
        std::find(codes.begin(), codes.end(), item) == codes.end()) {
      codes.push_back(code);
    }
  }
  return codes;
}

void ApplyAccountRowRules(const Caller& caller, const Table& table, ColumnValues& values) {
  // Rules run only on the columns present in values, so a row that leaves a column out is not
  // checked on it here.
  for (auto& [column, value] : values) {
    const std::string* text = std::get_if<std::string>(&value);
    if (table.name == "clinic_invites" && column->name == "email" && text != nullptr) {
      value = InvitationEmail(*text, caller.email);
    } else if (table.name == "vet_signatures" && column->name == "png" && text != nullptr) {
      CheckSignaturePng(*text);
    } else if (table.name == "clinics" && column->name == "name") {
      // A clinic name that is null or not text counts as empty and is refused, so a written name
      // cannot be cleared; a valid name is stored trimmed.
      const std::string name = text == nullptr ? "" : Trim(*text);
      if (name.empty()) {
        Refuse("Informe o nome da clínica.");
      }
      value = name;
    } else if (table.name == "profiles" && column->name == "specialties") {
      // The column's bound text is parsed back, cleaned and dumped again; a null value, or text
      // that does not parse, ends up as SQL null.
      const Json codes = CleanSpecialties(StoredJson(value));
      value = codes.is_null() ? SqlValue(std::monostate{}) : SqlValue(codes.dump());
    } else if (table.name == "profiles" && column->name == "onboarding" && text != nullptr) {
      if (!StoredJson(value).is_object()) {
        Refuse("O registro de primeiros passos precisa ser um objeto.");
      }
      // The limit counts bytes of the JSON text, not characters.
      if (text->size() > kMaxOnboardingBytes) {
        Refuse("O registro de primeiros passos passou do tamanho máximo.");
      }
    }
  }
}

void CheckTermsRegistration(const TermsRegistration& r) {
  static const std::array<std::string_view, 14> kCountries = {
      "BR", "PE", "CL", "CO", "MX", "AR", "EC", "BO", "PY", "UY", "VE", "CR", "PT", "ZZ"};
  static const std::array<std::string_view, 27> kStates = {
      "AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
      "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
  // The country is trimmed before the lookup; a country outside the list stops every later check.
  const std::string country = Trim(r.country);
  if (std::find(kCountries.begin(), kCountries.end(), country) == kCountries.end()) {
    Refuse("Escolha o país.");
  }
  const bool brazil = country == "BR";
  if (Characters(Trim(r.full_name)) < 3) {
    Refuse("Preencha o nome completo ou a razão social.");
  }
  if (brazil && !ValidCpfOrCnpj(r.document)) {
    Refuse("CPF ou CNPJ inválido. Confira os números.");
  }
  if (!brazil && Characters(Trim(r.document)) < 3) {
    Refuse("Preencha o documento.");
  }
  // Only digits count, so "(11) 90000-0000" gives 11. Brazil needs 10 to 15 digits; other
  // countries need 8 to 15.
  const size_t phone = Digits(r.phone).size();
  if (phone < (brazil ? 10U : 8U) || phone > 15) {
    Refuse("Preencha o telefone com DDD.");
  }
  // The CEP is required only for Brazil, and punctuation is ignored: "01001-000" has 8 digits.
  if (brazil && Digits(r.cep).size() != 8) {
    Refuse("O CEP precisa ter 8 números.");
  }
  if (Characters(Trim(r.address)) < 3) {
    Refuse("Preencha o endereço.");
  }
  if (Characters(Trim(r.city)) < 2) {
    Refuse("Preencha a cidade.");
  }
  // For Brazil the trimmed UF must be one of the 27 listed codes; elsewhere any non-empty text
  // passes.
  const std::string uf = Trim(r.uf);
  if (brazil && std::find(kStates.begin(), kStates.end(), uf) == kStates.end()) {
    Refuse("Escolha o estado (UF).");
  }
  if (!brazil && uf.empty()) {
    Refuse("Preencha o estado ou a região.");
  }
}

}  // namespace zelvana::core
