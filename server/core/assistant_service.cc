/*
 * Serves the assistant over the help base. AskAssistant checks a request body step by step and
 * throws each refusal as a FunctionError in the requested language. It then hands the conversation
 * to HelpBase::Answer and records the question, with the matched entry key, in assistant_answers
 * under a fresh id. That id is returned with the answer, and the assistant_feedback procedure
 * later sets the helpful flag on that row only when the caller is the user who asked. The UTF-8
 * helpers count and cut by characters rather than bytes, so the limits match what a person typed.
 */
#include "core/assistant_service.h"

#include <optional>

#include "core/ids.h"
#include "core/instants.h"

namespace zelvana::core {
namespace {

// Counts UTF-8 characters by counting every byte that is not a continuation byte (top bits 10).
// "cardápio" is 9 bytes: the second byte of "á" is skipped, giving 8.
size_t CharCount(const std::string& text) {
  size_t n = 0;
  for (const char c : text) {
    n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  return n;
}

// The first `max` characters of text (UTF-8).
std::string CutChars(const std::string& text, size_t max) {
  // Returns the prefix ending just before the lead byte of character number max+1, so a multi-byte
  // character is never split. "ação" with max 2 stops at the lead byte of "ã" and returns "aç" (3
  // bytes). Text of max or fewer characters comes back whole, and max 0 gives empty text.
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == max) {
        return text.substr(0, i);
      }
      ++chars;
    }
  }
  return text;
}

// Empty text is blank too; only space, tab, CR and LF count as blank characters.
bool Blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The refusal in the language of the request.
[[noreturn]] void Fail(int status, HelpLanguage language, const char* pt, const char* es) {
  throw FunctionError{status, language == HelpLanguage::kEs ? es : pt};
}

// Rates a stored answer: p_helpful must be a JSON boolean, and p_id must be a UUID naming an
// answer of the caller.
Json AssistantFeedback(ProcedureContext& ctx, const Json& args) {
  RequireSignIn(ctx);
  // An absent p_id becomes empty text, which fails IsUuid below, so no query runs and the
  // not-found refusal follows.
  const std::string id = ArgText(args, "p_id", 64).value_or("");
  if (!args.contains("p_helpful") || !args["p_helpful"].is_boolean()) {
    Refuse("Diga se a resposta ajudou: p_helpful precisa ser true ou false.");
  }
  // Only the person who asked rates an answer; another person's answer is
  // as unknown as one that never existed.
  const int64_t changed =
      IsUuid(id) ? ctx.connection.Execute(
                       "UPDATE \"assistant_answers\" SET \"helpful\" = ? WHERE \"id\" = ? AND "
                       "\"user_id\" = ?",
                       {args["p_helpful"].get<bool>(), id, ctx.caller.user_id})
                 : 0;
  if (changed == 0) {
    Refuse("Resposta do assistente não encontrada.");
  }
  // The procedure has nothing to return and answers with JSON null.
  return nullptr;
}

}  // namespace

Json AskAssistant(store::Connection& connection, const Caller& caller, const HelpBase& help,
                  const Json& body) {
  // Language is read before any other check, so even the sign-in and body-shape refusals below
  // come in the caller's language. A body that is not an object, or a null language, keeps
  // Portuguese.
  HelpLanguage language = HelpLanguage::kPt;
  if (body.is_object() && body.contains("language") && !body["language"].is_null()) {
    const Json& value = body["language"];
    if (value == "es") {
      language = HelpLanguage::kEs;
    } else if (value != "pt") {
      Fail(400, language, "Pedido inválido: language deve ser \"pt\" ou \"es\".",
           "Pedido inválido: language debe ser \"pt\" o \"es\".");
    }
  }
  if (!caller.signed_in) {
    Fail(401, language, "Entre na sua conta para usar o assistente.",
         "Inicie sesión en su cuenta para usar el asistente.");
  }
  if (!body.is_object()) {
    Fail(400, language, "Pedido inválido: o corpo precisa ser um objeto JSON.",
         "Pedido inválido: el cuerpo debe ser un objeto JSON.");
  }
  // clinicId is optional. When given, it must be a UUID string of a clinic where the caller holds
  // a role, and it is stored with the answer.
  std::optional<std::string> clinic;
  if (body.contains("clinicId") && !body["clinicId"].is_null()) {
    if (!body["clinicId"].is_string() || !IsUuid(body["clinicId"].get<std::string>())) {
      Fail(400, language, "Pedido inválido: clinicId precisa ser o id de uma clínica.",
           "Pedido inválido: clinicId debe ser el id de una clínica.");
    }
    clinic = body["clinicId"].get<std::string>();
    if (!caller.RoleIn(*clinic)) {
      Fail(403, language, "Você não faz parte desta clínica.",
           "Usted no forma parte de esta clínica.");
    }
  }
  if (!body.contains("messages") || !body["messages"].is_array() || body["messages"].empty()) {
    Fail(400, language, "Pedido inválido: envie a conversa em messages.",
         "Pedido inválido: envíe la conversación en messages.");
  }
  const Json& list = body["messages"];
  // kAssistantMaxMessages is 8, the number written in the refusal text.
  if (list.size() > kAssistantMaxMessages) {
    Fail(400, language, "Envie no máximo 8 mensagens da conversa.",
         "Envíe como máximo 8 mensajes de la conversación.");
  }
  std::vector<ChatMessage> messages;
  for (const Json& item : list) {
    if (!item.is_object() || !item.contains("role") || !item.contains("content") ||
        !item["content"].is_string() || (item["role"] != "user" && item["role"] != "assistant")) {
      Fail(400, language,
           "Pedido inválido: cada mensagem precisa de role (\"user\" ou \"assistant\") e content.",
           "Pedido inválido: cada mensaje necesita role (\"user\" o \"assistant\") y content.");
    }
    messages.push_back({item["role"].get<std::string>(), item["content"].get<std::string>()});
  }
  // Only the newest message is the question. It must come from the user and hold more than
  // whitespace, and its length is checked in characters, not bytes.
  const std::string question = messages.back().content;
  if (messages.back().role != "user" || Blank(question)) {
    Fail(400, language, "Escreva uma pergunta.", "Escriba una pregunta.");
  }
  if (CharCount(question) > kAssistantMaxQuestionChars) {
    Fail(400, language, "A pergunta pode ter até 1500 caracteres.",
         "La pregunta puede tener hasta 1500 caracteres.");
  }
  // Earlier messages only lend context; they are cut to the same bound.
  for (ChatMessage& message : messages) {
    // The newest message already passed the character check, so the cut leaves it unchanged;
    // question was copied before this loop in any case.
    message.content = CutChars(message.content, kAssistantMaxQuestionChars);
  }
  // appVersion is optional: a non-string value is ignored and stored as SQL NULL, and a string is
  // kept to 40 characters.
  SqlValue app_version = std::monostate{};
  if (body.contains("appVersion") && body["appVersion"].is_string()) {
    app_version = CutChars(body["appVersion"].get<std::string>(), 40);
  }

  // The answer is recorded even when nothing matched: entry_key is then NULL, while the person
  // still gets the nothing-found text.
  const HelpMatch match = help.Answer(messages, language);
  const std::string id = NewUuid();
  connection.Execute(
      "INSERT INTO \"assistant_answers\" (\"id\", \"user_id\", \"clinic_id\", \"question\", "
      "\"entry_key\", \"language\", \"app_version\", \"created_at\") VALUES (?, ?, ?, ?, ?, ?, ?, "
      "?)",
      {id, caller.user_id, clinic ? SqlValue(*clinic) : SqlValue(std::monostate{}), question,
       match.key ? SqlValue(*match.key) : SqlValue(std::monostate{}),
       std::string(language == HelpLanguage::kEs ? "es" : "pt"), app_version, NowTimestamp()});
  // The returned id lets the client call assistant_feedback for this exact answer.
  return Json{{"answer", match.answer}, {"id", id}};
}

void RegisterAssistantProcedures(ProcedureRegistry& registry) {
  // Registers assistant_feedback with its two argument names and AssistantFeedback as the handler.
  registry.Register("assistant_feedback", {{"p_id", "p_helpful"}, false, AssistantFeedback});
}

}  // namespace zelvana::core
