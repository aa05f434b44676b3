/*
 * Checks ParseJsonText's two refusals: the depth bound, counted across arrays and objects before
 * parsing, and malformed text. Nested and Siblings build texts of known depth, and every accepted
 * value is copied to exercise recursion once per level.
 */
#include "core/json_text.h"

#include <gtest/gtest.h>

namespace zelvana::core {
namespace {

// Nested(2) is "[[1]]": depth levels wrapped around one number.
std::string Nested(int depth, const std::string& open = "[", const std::string& close = "]") {
  std::string text;
  for (int i = 0; i < depth; ++i) {
    text += open;
  }
  text += "1";
  for (int i = 0; i < depth; ++i) {
    text += close;
  }
  return text;
}

// [[[1]],[[1]],…]: many arrays, none deep.
std::string Siblings(int count) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) {
    text += i ? ",[[1]]" : "[[1]]";
  }
  return text + "]";
}

TEST(ParseJsonText, DepthIsBoundedBeforeAnythingIsBuilt) {
  struct Case {
    std::string name;
    std::string text;
    bool ok;  // else refused as too deep
  } cases[] = {
      {"at the limit", Nested(kMaxJsonDepth), true},
      {"one level more", Nested(kMaxJsonDepth + 1), false},
      {"objects count as levels", Nested(kMaxJsonDepth + 1, "{\"a\":", "}"), false},
      {"a crash-sized array (the stack of a copy)", Nested(100000), false},
      {"unclosed, deep", std::string(200000, '['), false},
      {"brackets inside strings are text", "[\"" + std::string(5000, '[') + "\"]", true},
      {"an escaped quote does not end a string", "[\"\\\"" + std::string(5000, '{') + "\"]", true},
      {"siblings do not add up", Siblings(1000), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from the other error means the kTooDeep check below proves the depth path set it.
    // The unclosed case shows that depth is judged before malformation.
    JsonTextError error = JsonTextError::kMalformed;
    const std::optional<Json> parsed = ParseJsonText(c.text, &error);
    EXPECT_EQ(parsed.has_value(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(error, JsonTextError::kTooDeep);
    }
    if (parsed) {
      // The copy is the point: copying recursed once per level.
      const Json copy = *parsed;  // NOLINT(performance-unnecessary-copy-initialization)
      EXPECT_EQ(copy.dump(), parsed->dump());
    }
  }
}

TEST(ParseJsonText, MalformedTextIsRefused) {
  // Covers empty text, unclosed values, a trailing comma, a missing colon, a bad literal, an open
  // string and text after a complete value.
  for (const char* text : {"", "{", "[1,]", "{\"a\" 1}", "nul", "\"open", "[1] 2"}) {
    SCOPED_TRACE(text);
    // The opposite starting value shows that each of these texts fails as malformed, not as too
    // deep.
    JsonTextError error = JsonTextError::kTooDeep;
    EXPECT_FALSE(ParseJsonText(text, &error).has_value());
    EXPECT_EQ(error, JsonTextError::kMalformed);
  }
  EXPECT_EQ(ParseJsonText(R"({"a":[1,{"b":null}]})")->dump(), R"({"a":[1,{"b":null}]})");
}

}  // namespace
}  // namespace zelvana::core
