/*
 * Tests the account rules through their public functions, each case pairing an input with its
 * expected outcome. Refusal turns a call into the message it raises, or "" when the call passes.
 * It also asserts that every refusal is a 400 with code P0001, so an expected string shows which
 * rule fired. Base64 and Png build signature data URLs of chosen sizes for the image checks.
 */
#include "core/account_rules.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include "core/errors.h"

namespace zelvana::core {
namespace {

// The message of the refusal fn raises, or "" when it passes.
template <typename Fn>
std::string Refusal(Fn fn) {
  // Only ApiError is caught; any other exception escapes and fails the test.
  try {
    fn();
  } catch (const ApiError& e) {
    EXPECT_EQ(e.status, 400);
    EXPECT_EQ(e.code, "P0001");
    return e.message;
  }
  return "";
}

TEST(ValidCpfOrCnpj, CheckDigitsLengthsAndRepeatedDigits) {
  const struct {
    const char* document;
    bool valid;
  } cases[] = {
      {"529.982.247-25", true},
      {"52998224725", true},
      {"529.982.247-24", false},
      {"529.982.247-15", false},  // each check digit counts
      {"111.111.111-11", false},
      {"000.000.000-00", false},  // one digit repeated passes the sums
      {"11.222.333/0001-81", true},
      {"11222333000181", true},
      {"11.222.333/0001-82", false},
      {"11.222.333/0001-71", false},
      {"11.111.111/1111-11", false},
      {"5299822472", false},  // ten digits: neither
      {"529982247250", false},
      {"", false},
      {"abc", false},
  };
  for (const auto& c : cases) {
    // The streamed document names the failing case in the output.
    EXPECT_EQ(ValidCpfOrCnpj(c.document), c.valid) << c.document;
  }
}

TEST(InvitationEmail, StoredTrimmedInLowerCaseNeverOneself) {
  // Trimming and lower-casing are checked together; the inviter's own address is matched whatever
  // its case and surrounding spaces.
  EXPECT_EQ(InvitationEmail("  Bia.Vet@Clinica.COM ", "ana@x.com"), "bia.vet@clinica.com");
  EXPECT_EQ(Refusal([] { InvitationEmail(" ANA@X.com", "ana@x.com"); }),
            "Esse é o seu próprio e-mail.");
  // Each bad input targets one clause of the address check: no '@', no dot in the domain, a
  // trailing dot, an empty local part, an empty domain label, an inner space, two '@' (adjacent
  // and apart), an inner newline, and empty text.
  for (const char* bad : {"ana", "ana@x", "ana@x.", "@x.com", "a@.com", "a b@x.com", "a@@x.com",
                          "a@x@y.com", "a@x.com\n1", ""}) {
    EXPECT_EQ(Refusal([&] { InvitationEmail(bad, "ana@x.com"); }), "Informe um e-mail válido.")
        << bad;
  }
}

std::string Base64(const std::string& bytes) {
  // ENCODED_LEN includes the terminating NUL that sodium_bin2base64 writes, which is cut off
  // below.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

// The signature and header chunk of a 600 × 200 PNG, then filler.
std::string Png(size_t size = 64) {
  // These 29 bytes hold the signature, the chunk length and type, and the 13 header data bytes;
  // with the 4-byte CRC added below, the image reaches the 33 bytes CheckSignaturePng requires.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x02\x58\0\0\0\xc8\x08\x06\0\0\0", 29);
  png += std::string("\0\0\0\0", 4);  // the header's CRC (not checked)
  // Filler pads the image to size bytes; a size under 33 still yields 33 bytes.
  png.resize(std::max(size, png.size()), 'x');
  return png;
}

TEST(CheckSignaturePng, OnlyAPngDataUrlWithinOneMegabyte) {
  const std::string url = "data:image/png;base64,";
  EXPECT_EQ(Refusal([&] { CheckSignaturePng(url + Base64(Png())); }), "");
  // At exactly kMaxSignatureBytes the image passes. One byte more still encodes to 1398104
  // characters, inside the encoded limit, so it is refused only after decoding, with the size
  // message rather than the PNG one.
  EXPECT_EQ(Refusal([&] { CheckSignaturePng(url + Base64(Png(kMaxSignatureBytes))); }), "");
  EXPECT_EQ(Refusal([&] { CheckSignaturePng(url + Base64(Png(kMaxSignatureBytes + 1))); }),
            "A assinatura pode ter até 1 MB.");
  const std::string not_png = "A assinatura precisa ser uma imagem PNG.";
  std::string jpeg("\xff\xd8\xff\xe0\0\x10JFIF", 10);
  // The PNG bytes are all there, but the signature must start at byte 0, so the JPEG head in front
  // makes this a refusal.
  jpeg += Png();  // a JPEG's head, then a PNG
  for (const std::string& bad : {
           "data:image/jpeg;base64," + Base64(Png()),  // the wrong type named
           url + Base64(jpeg),                         // a JPEG's bytes
           url + Base64(Png()).substr(0, 20),          // cut in the middle of a group
           url + Base64(Png()) + "!",                  // not base64
           url + Base64(Png().substr(0, 20)),          // no header chunk
           url,                                        // nothing
           Base64(Png()),                              // no data URL
           std::string("javascript:alert(1)"),
       }) {
    // Every failure except size shares one message, so these cases check only that a refusal
    // happens; the first 40 characters label a failing case.
    EXPECT_EQ(Refusal([&] { CheckSignaturePng(bad); }), not_png) << bad.substr(0, 40);
  }
}

TEST(CleanSpecialties, CatalogueCodesInOrderWithoutRepeats) {
  // "xyz" and the second "felinos" are dropped, and the remaining codes keep their order.
  EXPECT_EQ(CleanSpecialties(Json::parse(R"(["felinos", "xyz", "renal", "felinos"])")),
            Json::parse(R"(["felinos", "renal"])"));
  EXPECT_EQ(CleanSpecialties(Json::array()), Json::array());
  // A null stays null instead of becoming an empty list.
  EXPECT_TRUE(CleanSpecialties(Json()).is_null());
  for (const char* bad : {R"("renal")", R"([1])", R"({"renal": true})", R"([["renal"]])"}) {
    EXPECT_EQ(Refusal([&] { CleanSpecialties(Json::parse(bad)); }),
              "As especialidades precisam ser uma lista.")
        << bad;
  }
}

TEST(CheckTermsRegistration, TheFormsChecksInItsOrder) {
  // Two forms that pass: a Brazilian one with a formatted CPF, phone and CEP, and a Peruvian one
  // with an empty CEP and a free-text region.
  const TermsRegistration brazil{"BR",        "Ana Lima", "529.982.247-25", "(11) 90000-0000",
                                 "01001-000", "Rua A, 1", "São Paulo",      "SP"};
  const TermsRegistration peru{"PE", "Clínica Lima", "20100070970", "987 654 321",
                               "",   "Av. Sol 100",  "Lima",        "Lima"};
  EXPECT_EQ(Refusal([&] { CheckTermsRegistration(brazil); }), "");
  EXPECT_EQ(Refusal([&] { CheckTermsRegistration(peru); }), "");
  // Each case fills the fields only up to the one that fails, since later fields are never
  // reached. Examples: " Jó " trims to two characters (three bytes), below the minimum of three;
  // "11 9000-000" has 9 digits, below Brazil's 10; "Rio" is not a UF; " " trims to an empty
  // region.
  const struct {
    TermsRegistration form;
    const char* message;
  } cases[] = {
      {{"", "Ana Lima", "", "", "", "", "", ""}, "Escolha o país."},
      {{"XX", "Ana Lima", "", "", "", "", "", ""}, "Escolha o país."},
      {{"BR", " Jó ", "", "", "", "", "", ""}, "Preencha o nome completo ou a razão social."},
      {{"BR", "Ana Lima", "111.111.111-11", "", "", "", "", ""},
       "CPF ou CNPJ inválido. Confira os números."},
      {{"PE", "Ana Lima", " 1 ", "", "", "", "", ""}, "Preencha o documento."},
      {{"BR", "Ana Lima", "11.222.333/0001-81", "11 9000-000", "", "", "", ""},
       "Preencha o telefone com DDD."},
      {{"PE", "Ana Lima", "RUC", "1234567", "", "", "", ""}, "Preencha o telefone com DDD."},
      {{"PE", "Ana Lima", "RUC", "1234567890123456", "", "", "", ""},
       "Preencha o telefone com DDD."},
      {{"BR", "Ana Lima", "52998224725", "11900000000", "0100-100", "", "", ""},
       "O CEP precisa ter 8 números."},
      {{"BR", "Ana Lima", "52998224725", "11900000000", "01001000", "Ru", "", ""},
       "Preencha o endereço."},
      {{"BR", "Ana Lima", "52998224725", "11900000000", "01001000", "Rua A", "X", ""},
       "Preencha a cidade."},
      {{"BR", "Ana Lima", "52998224725", "11900000000", "01001000", "Rua A", "Rio", "Rio"},
       "Escolha o estado (UF)."},
      {{"CL", "Ana Lima", "RUT 1", "912345678", "", "Calle 1", "Santiago", " "},
       "Preencha o estado ou a região."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Refusal([&] { CheckTermsRegistration(c.form); }), c.message)
        << c.form.country << " " << c.form.full_name << " " << c.form.document;
  }
}

TEST(FirstCharacters, CountsCharactersNotBytes) {
  // "á" is two bytes, so asking for two characters returns three bytes.
  EXPECT_EQ(FirstCharacters("águas", 2), "ág");
  EXPECT_EQ(FirstCharacters("águas", 5), "águas");
  EXPECT_EQ(FirstCharacters("águas", 9), "águas");
  // n=0 returns "" at once, even when the first character is multibyte.
  EXPECT_EQ(FirstCharacters("ééé", 0), "");
}

TEST(TermsVersionAndDigest, OnlyTheCurrentVersionAndLowerCaseHex) {
  EXPECT_TRUE(KnownTermsVersion("2026-11-16"));
  EXPECT_FALSE(KnownTermsVersion("2026-11-17"));
  EXPECT_FALSE(KnownTermsVersion(""));
  EXPECT_TRUE(IsSha256Hex(std::string(64, 'a')));
  // Upper-case hex, 63 characters, or a 'g' at the end all fail.
  EXPECT_FALSE(IsSha256Hex(std::string(64, 'A')));
  EXPECT_FALSE(IsSha256Hex(std::string(63, 'a')));
  EXPECT_FALSE(IsSha256Hex(std::string(63, 'a') + "g"));
}

}  // namespace
}  // namespace zelvana::core
