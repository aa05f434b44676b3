/*
 * Tests the bridge that turns JSON text from the page into host calls. Each test feeds a message
 * to Bridge::HandleMessage, whose callback receives the encoded answer, then checks that answer
 * and which calls reached a recording platform. The fixture registers the host calls on a fresh
 * bridge for every test, so commands (kind "invoke") and services (kind "shell") are looked up as
 * the host registers them. RecordingPlatform answers at once unless `hold` is set; then it keeps
 * each Reply so a test can answer it later or drop it. EncodeBridgeResult is tested on its own for
 * output the page can always parse.
 */
#include "main/bridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/host_calls.h"

namespace zelvana::host {
namespace {

// Records what reaches the platform and answers with a fixed value, or keeps the reply to
// answer later.
class RecordingPlatform : public HostPlatform {
 public:
  // Every call the bridge forwarded, as "name:argument" in arrival order; tests check that it
  // stays empty to prove a refused message reached no platform method.
  std::vector<std::string> calls;
  // Replies kept while `hold` is true; clearing this vector destroys the kept copies, which is how
  // the last test makes the platform lose a call.
  std::vector<Reply> held;
  bool hold = false;

  // Only SavePdf relies on Answer's default value, so salvar_pdf answers {"ok":"/tmp/x.pdf"} while
  // every other call answers {"ok":null}.
  void SavePdf(std::string name, Reply reply) override { Answer("salvar_pdf:" + name, reply); }
  void ShowPrintDialog(Reply reply) override { Answer("imprimir_sistema", reply, nullptr); }
  void OpenExternal(std::string url, Reply reply) override {
    Answer("open_url:" + url, reply, nullptr);
  }
  void RevealFile(std::string path, Reply reply) override {
    Answer("reveal_file:" + path, reply, nullptr);
  }
  void Restart(Reply reply) override { Answer("restart", reply, nullptr); }

 private:
  // Records the call before replying, so `calls` is filled even when the reply is held; `reply` is
  // copied into `held`, leaving the bridge's own copy untouched.
  void Answer(std::string call, Reply& reply, nlohmann::json value = "/tmp/x.pdf") {
    calls.push_back(std::move(call));
    if (hold) {
      held.push_back(reply);
    } else {
      reply(BridgeResult::Value(std::move(value)));
    }
  }
};

class BridgeTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so every test starts with an empty `calls` and a
  // bridge with the calls freshly registered.
  BridgeTest() { RegisterHostCalls(bridge_, platform_); }

  // Sends `message` and returns the parsed answer; fails the test when no answer or more than
  // one came back synchronously.
  nlohmann::json Send(std::string_view message) {
    // Answers are collected only while HandleMessage runs; a held reply answers later, so held
    // calls go through HandleMessage directly instead of Send.
    std::vector<std::string> answers;
    bridge_.HandleMessage(message, [&](std::string json) { answers.push_back(std::move(json)); });
    // Exactly one synchronous answer is the bridge's rule for both refused and accepted messages;
    // zero or two fails here.
    EXPECT_EQ(answers.size(), 1u);
    if (answers.empty()) {
      return nullptr;
    }
    // Parsing with exceptions off gives a discarded value for text that is not JSON, and the raw
    // answer is printed when that happens.
    nlohmann::json parsed = nlohmann::json::parse(answers[0], nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << answers[0];
    return parsed;
  }

  // A discarded `args` leaves the "args" key out entirely, which is how tests send "no args at
  // all", as distinct from args null or {}.
  static std::string Call(const std::string& kind, const nlohmann::json& name,
                          const nlohmann::json& args) {
    nlohmann::json message = {{"kind", kind}, {"name", name}};
    if (!args.is_discarded()) {
      message["args"] = args;
    }
    return message.dump();
  }

  RecordingPlatform platform_;
  Bridge bridge_;
};

// Names are looked up in the table of their own kind, and an unknown name is answered with its
// kind's wording before any platform method runs.
TEST_F(BridgeTest, UnknownNamesAnswerNotFound) {
  EXPECT_EQ(Send(Call("invoke", "apagar_tudo", nlohmann::json::object())),
            (nlohmann::json{{"error", "Command apagar_tudo not found"}}));
  EXPECT_EQ(Send(Call("shell", "execute", nlohmann::json::object())),
            (nlohmann::json{{"error", "Service execute not found"}}));
  // Commands and services are separate name spaces.
  EXPECT_EQ(Send(Call("invoke", "open_url", {{"url", "https://example.org"}})),
            (nlohmann::json{{"error", "Command open_url not found"}}));
  EXPECT_EQ(Send(Call("shell", "salvar_pdf", {{"nome", "x"}})),
            (nlohmann::json{{"error", "Service salvar_pdf not found"}}));
  EXPECT_TRUE(platform_.calls.empty());
}

// A 100000-byte name is clipped in the error text: the answer stays under 200 bytes, still starts
// with the name, and marks the cut with an ellipsis before " not found".
TEST_F(BridgeTest, HugeUnknownNameIsClippedInTheAnswer) {
  std::string name(100000, 'x');
  nlohmann::json answer = Send(Call("invoke", name, nlohmann::json::object()));
  std::string error = answer.at("error");
  EXPECT_LT(error.size(), 200u);
  EXPECT_EQ(error.rfind("Command xxxx", 0), 0u);
  EXPECT_NE(error.find("… not found"), std::string::npos);
}

// Envelope faults all answer the same generic text, while args of the wrong type name the command,
// because kind and name are already read by then.
TEST_F(BridgeTest, MalformedMessagesAreRefused) {
  struct Case {
    const char* name;
    std::string message;
    std::string error;
  };
  const std::string invalid = "Invalid bridge message";
  // The "too large" case carries 2 << 20 = 2097152 letters inside the message, so the whole text
  // passes the bridge's size limit.
  const Case cases[] = {
      {"not JSON", "salvar_pdf", invalid},
      {"empty", "", invalid},
      {"array", "[\"invoke\",\"salvar_pdf\"]", invalid},
      {"string", "\"salvar_pdf\"", invalid},
      {"no kind", R"({"name":"salvar_pdf","args":{"nome":"x"}})", invalid},
      {"unknown kind", R"({"kind":"eval","name":"salvar_pdf"})", invalid},
      {"kind not text", R"({"kind":1,"name":"salvar_pdf"})", invalid},
      {"name not text", R"({"kind":"invoke","name":["salvar_pdf"]})", invalid},
      {"no name", R"({"kind":"invoke"})", invalid},
      {"args array", R"({"kind":"invoke","name":"salvar_pdf","args":["x"]})",
       "Invalid args for salvar_pdf: expected an object"},
      {"args text", R"({"kind":"shell","name":"open_url","args":"https://x.org"})",
       "Invalid args for open_url: expected an object"},
      {"too large",
       std::string(R"({"kind":"invoke","name":"salvar_pdf","args":{"nome":")") +
           std::string(2 << 20, 'a') + "\"}}",
       "Invalid bridge message: too large"},
      {"truncated", R"({"kind":"invoke","name":"salvar_pdf","args":{"nome":"x")", invalid},
      {"invalid UTF-8", "{\"kind\":\"invoke\",\"name\":\"\xff\"}", invalid},
  };
  // SCOPED_TRACE labels any failure with the case name, since every case runs in this one loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Send(c.message), (nlohmann::json{{"error", c.error}}));
  }
  EXPECT_TRUE(platform_.calls.empty());
}

// 200000 nested brackets must end in a depth error rather than a crash; the second message hides
// 1000 '[' and an escaped quote inside a string, so the depth check has to skip string contents
// and honour backslash escapes.
TEST_F(BridgeTest, DeepNestingIsAnsweredWithoutCrashing) {
  std::string deep = R"({"kind":"invoke","name":"salvar_pdf","args":{"nome":)" +
                     std::string(200000, '[') + std::string(200000, ']') + "}}";
  EXPECT_EQ(Send(deep), (nlohmann::json{{"error", "Invalid bridge message: nested too deeply"}}));
  // Brackets inside text do not count.
  std::string text = R"({"kind":"invoke","name":"salvar_pdf","args":{"nome":")" +
                     std::string(1000, '[') + "\\\"" + R"("}})";
  // The message with brackets inside text gets through to SavePdf and answers the platform's
  // default path.
  EXPECT_EQ(Send(text), (nlohmann::json{{"ok", "/tmp/x.pdf"}}));
}

// A null nome counts as missing, an object is refused even if it could be turned into text, and a
// key spelt differently counts as missing; none of these reaches the platform.
TEST_F(BridgeTest, SalvarPdfChecksItsArgumentAndCleansTheName) {
  struct Case {
    const char* name;
    nlohmann::json args;
    nlohmann::json answer;
  };
  const Case cases[] = {
      {"missing nome",
       nlohmann::json::object(),
       {{"error", "Invalid args for salvar_pdf: missing nome"}}},
      {"no args at all",
       nlohmann::json(nlohmann::json::value_t::discarded),
       {{"error", "Invalid args for salvar_pdf: missing nome"}}},
      {"null nome", {{"nome", nullptr}}, {{"error", "Invalid args for salvar_pdf: missing nome"}}},
      {"number", {{"nome", 12}}, {{"error", "Invalid args for salvar_pdf: nome must be a string"}}},
      {"object",
       {{"nome", {{"toString", "x"}}}},
       {{"error", "Invalid args for salvar_pdf: nome must be a string"}}},
      {"misspelt key", {{"name", "Rex"}}, {{"error", "Invalid args for salvar_pdf: missing nome"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Send(Call("invoke", "salvar_pdf", c.args)), c.answer);
  }
  EXPECT_TRUE(platform_.calls.empty());

  // Extra keys are ignored; the slash, colon and question mark turn into spaces, runs of spaces
  // collapse, and ".pdf" is added before SavePdf sees the name.
  EXPECT_EQ(Send(Call("invoke", "salvar_pdf", {{"nome", "Rex / Dieta: 2026?"}, {"extra", 1}})),
            (nlohmann::json{{"ok", "/tmp/x.pdf"}}));
  EXPECT_EQ(platform_.calls, std::vector<std::string>{"salvar_pdf:Rex Dieta 2026.pdf"});
}

// imprimir_sistema is reached both when "args" is missing and when it is null, so the count is 2.
TEST_F(BridgeTest, ImprimirSistemaTakesNoArgumentsAndAnswersNull) {
  EXPECT_EQ(
      Send(Call("invoke", "imprimir_sistema", nlohmann::json(nlohmann::json::value_t::discarded))),
      (nlohmann::json{{"ok", nullptr}}));
  EXPECT_EQ(Send(Call("invoke", "imprimir_sistema", nullptr)), (nlohmann::json{{"ok", nullptr}}));
  EXPECT_EQ(platform_.calls.size(), 2u);
}

// Refused addresses include a newline and schemes other than web, mail and phone; allowed ones
// reach OpenExternal byte for byte, percent escapes included.
TEST_F(BridgeTest, OpenUrlOnlyPassesAllowedAddresses) {
  const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "zelvana://app/",
                           "https://x.org/\n-e", "smb://host/share",    "/relative"};
  for (const char* url : refused) {
    SCOPED_TRACE(url);
    EXPECT_EQ(Send(Call("shell", "open_url", {{"url", url}})),
              (nlohmann::json{{"error", "Not allowed to open this address"}}));
  }
  EXPECT_EQ(Send(Call("shell", "open_url", {{"url", 5}})),
            (nlohmann::json{{"error", "Invalid args for open_url: url must be a string"}}));
  EXPECT_EQ(Send(Call("shell", "open_url", nlohmann::json::object())),
            (nlohmann::json{{"error", "Invalid args for open_url: missing url"}}));
  EXPECT_TRUE(platform_.calls.empty());

  EXPECT_EQ(Send(Call("shell", "open_url", {{"url", "https://wa.me/55119?text=Ol%C3%A1"}})),
            (nlohmann::json{{"ok", nullptr}}));
  EXPECT_EQ(Send(Call("shell", "open_url", {{"url", "tel:+5511999"}})),
            (nlohmann::json{{"ok", nullptr}}));
  EXPECT_EQ(platform_.calls, (std::vector<std::string>{"open_url:https://wa.me/55119?text=Ol%C3%A1",
                                                       "open_url:tel:+5511999"}));
}

// An empty path and a path holding a NUL byte (the explicit length 4 keeps the \0) are refused
// before RevealFile; a plain absolute path is passed on.
TEST_F(BridgeTest, RevealFileAndRestart) {
  EXPECT_EQ(Send(Call("shell", "reveal_file", {{"path", ""}})),
            (nlohmann::json{{"error", "Invalid args for reveal_file: path must be a file path"}}));
  EXPECT_EQ(Send(Call("shell", "reveal_file", {{"path", std::string("/a\0b", 4)}})),
            (nlohmann::json{{"error", "Invalid args for reveal_file: path must be a file path"}}));
  EXPECT_EQ(Send(Call("shell", "reveal_file", {{"path", "/home/v/Rex.pdf"}})),
            (nlohmann::json{{"ok", nullptr}}));
  EXPECT_EQ(Send(Call("shell", "restart", nlohmann::json::object())),
            (nlohmann::json{{"ok", nullptr}}));
  EXPECT_EQ(platform_.calls, (std::vector<std::string>{"reveal_file:/home/v/Rex.pdf", "restart"}));
}

// Two held calls give no answers until their replies run: the first reply counts only once, and
// destroying an unanswered reply still produces an error answer.
TEST_F(BridgeTest, LaterAnswersArriveOnceAndDroppedOnesStillAnswer) {
  platform_.hold = true;
  std::vector<std::string> answers;
  auto collect = [&](std::string json) { answers.push_back(std::move(json)); };
  bridge_.HandleMessage(Call("invoke", "salvar_pdf", {{"nome", "a"}}), collect);
  bridge_.HandleMessage(Call("invoke", "salvar_pdf", {{"nome", "b"}}), collect);
  ASSERT_EQ(platform_.held.size(), 2u);
  EXPECT_TRUE(answers.empty());

  platform_.held[0](BridgeResult::Value("cancelado"));
  // A second result through the same reply is dropped, so the page never gets two answers for one
  // call.
  platform_.held[0](BridgeResult::Value("/second/answer.pdf"));  // ignored
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], R"({"ok":"cancelado"})");

  platform_.held.clear();  // the platform lost the second call
  // Clearing `held` destroys both kept replies; only the unanswered second one adds an answer, so
  // the count goes from 1 to 2.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], R"({"error":"The host dropped the call."})");
}

TEST(EncodeBridgeResultTest, AlwaysValidJsonNeverScript) {
  EXPECT_EQ(EncodeBridgeResult(BridgeResult::Value("</script><script>alert(1)</script>")),
            R"({"ok":"</script><script>alert(1)</script>"})");
  EXPECT_EQ(EncodeBridgeResult(BridgeResult::Error("Não deu para gravar o PDF.")),
            "{\"error\":\"Não deu para gravar o PDF.\"}");
  // A path with bytes that are not UTF-8 still yields parseable JSON.
  std::string encoded = EncodeBridgeResult(BridgeResult::Value(std::string("/tmp/\xff.pdf")));
  EXPECT_FALSE(nlohmann::json::parse(encoded, nullptr, false).is_discarded());
  EXPECT_EQ(EncodeBridgeResult(BridgeResult::Value(std::string("a\0b\x01", 4))),
            R"({"ok":"a\u0000b\u0001"})");
}

}  // namespace
}  // namespace zelvana::host
