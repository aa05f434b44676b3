/*
 * Checks that ReplyFor gives each error kind its exact status and body on each surface. It also
 * checks that SurfaceOf sorts paths by prefix, and that AsApiError turns store and library
 * exceptions into 503 or 500 while their text goes only to the cause. Bodies are compared as
 * dumped strings, so key order and null values are tested too.
 */
#include "http/errors.h"

#include <gtest/gtest.h>

#include "store/store.h"

namespace zelvana::server {
namespace {

using core::ApiError;

// Each vocabulary's error on each surface, and the exact body the clients of
// that surface read.
TEST(ReplyFor, EachErrorOnEachSurface) {
  // The constructor arguments here are status, code, message, details and hint, as the expected
  // bodies show; the empty details becomes null.
  const ApiError rest(404, "PGRST205", "Could not find the table", "", "try foods");
  const ApiError rest_details(400, "PGRST102", "Empty or invalid json", "nested deeper");
  const ApiError internal = core::Internal();
  const ApiError busy = core::Transient("the database is busy, try again");
  const ApiError auth = ApiError::Auth(400, "invalid_credentials", "Invalid login credentials");
  // The fourth argument of Auth becomes the one reason under weak_password.
  const ApiError weak = ApiError::Auth(422, "weak_password", "Password is weak", "length");
  const ApiError auth_failure = ApiError::Auth(500, "unexpected_failure", "could not hash");
  const ApiError storage = ApiError::Storage(404, "not_found", "Object not found");
  // An empty code is enough here, since the API-key body carries only message and hint.
  const ApiError key =
      ApiError(core::ErrorKind::kApiKey, 401, "", "Invalid API key", "", "Double check your key.");
  // Each case holds a reference to one of the errors above, which outlive the loop.
  struct Case {
    const char* name;
    Surface surface;
    const ApiError& error;
    int status;
    const char* body;
  } cases[] = {
      {"rest on rest", Surface::kRest, rest, 404,
       R"({"code":"PGRST205","details":null,"hint":"try foods","message":"Could not find the table"})"},
      {"rest on the gateway", Surface::kOther, rest_details, 400,
       R"({"code":"PGRST102","details":"nested deeper","hint":null,"message":"Empty or invalid json"})"},
      {"rest on auth is GoTrue's validation failure", Surface::kAuth, rest_details, 400,
       R"({"code":"validation_failed","error_code":"validation_failed","msg":"Empty or invalid json"})"},
      {"rest on storage keeps its code as the error name", Surface::kStorage, rest_details, 400,
       R"({"statusCode":"400","error":"PGRST102","message":"Empty or invalid json"})"},
      {"internal on auth stays PostgREST", Surface::kAuth, internal, 500,
       R"({"code":"XX000","details":null,"hint":null,"message":"internal error"})"},
      {"busy on storage stays PostgREST", Surface::kStorage, busy, 503,
       R"({"code":"PGRST000","details":null,"hint":null,"message":"the database is busy, try again"})"},
      {"auth on auth", Surface::kAuth, auth, 400,
       R"({"code":"invalid_credentials","error_code":"invalid_credentials","msg":"Invalid login credentials"})"},
      {"weak password names its reason", Surface::kAuth, weak, 422,
       R"({"code":"weak_password","error_code":"weak_password","msg":"Password is weak","weak_password":{"reasons":["length"]}})"},
      {"auth 500 keeps GoTrue's shape", Surface::kAuth, auth_failure, 500,
       R"({"code":"unexpected_failure","error_code":"unexpected_failure","msg":"could not hash"})"},
      {"storage on storage", Surface::kStorage, storage, 404,
       R"({"statusCode":"404","error":"not_found","message":"Object not found"})"},
      {"API key on any surface", Surface::kStorage, key, 401,
       R"({"message":"Invalid API key","hint":"Double check your key."})"},
  };
  for (const Case& c : cases) {
    // Names the failing case in any failure message from this iteration.
    SCOPED_TRACE(c.name);
    const ErrorReply reply = ReplyFor(c.surface, c.error);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.body.dump(), c.body);
  }
}

TEST(ReplyFor, SurfaceOfAPath) {
  EXPECT_EQ(SurfaceOf("/rest/v1/foods"), Surface::kRest);
  EXPECT_EQ(SurfaceOf("/functions/v1/x"), Surface::kRest);
  EXPECT_EQ(SurfaceOf("/auth/v1/token"), Surface::kAuth);
  EXPECT_EQ(SurfaceOf("/storage/v1/object/fotos/a"), Surface::kStorage);
  // Only the v1 prefixes count; another version falls to kOther.
  EXPECT_EQ(SurfaceOf("/rest/v2/foods"), Surface::kOther);
  EXPECT_EQ(SurfaceOf("/config.json"), Surface::kOther);
}

// Failures that are not ApiError: their cause goes to the log only.
TEST(AsApiError, StoreAndLibraryFailuresKeepTheirCauseOutOfTheAnswer) {
  std::string cause;
  // The store error's last argument is what the cause reports, while the answer itself carries
  // only 503 PGRST000.
  ApiError e = AsApiError(
      std::make_exception_ptr(store::StoreError(store::StoreError::Kind::kBusy, "", "locked")),
      &cause);
  EXPECT_EQ(e.status, 503);
  EXPECT_EQ(e.code, "PGRST000");
  EXPECT_EQ(cause, "locked");

  // The path inside the message must stay out of the answer, whose message is the generic one.
  e = AsApiError(std::make_exception_ptr(std::runtime_error("disk full at /secret")), &cause);
  EXPECT_EQ(e.status, 500);
  EXPECT_EQ(e.message, "internal error");
  EXPECT_EQ(cause, "disk full at /secret");

  // An ApiError passes through with its own code, and its cause field becomes the logged cause.
  ApiError own(403, "42501", "denied");
  own.cause = "row of another clinic";
  e = AsApiError(std::make_exception_ptr(own), &cause);
  EXPECT_EQ(e.code, "42501");
  EXPECT_EQ(cause, "row of another clinic");
}

}  // namespace
}  // namespace zelvana::server
