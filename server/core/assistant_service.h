// The server function "assistente" and the procedure assistant_feedback: a
// signed-in member asks how to use Zelvana, the help base answers, and the
// answer is kept (assistant_answers) so the same person can say whether it
// helped.
#pragma once

#include <string>

#include "core/assistant.h"
#include "core/caller.h"
#include "core/procedures.h"
#include "store/store.h"

namespace zelvana::core {

// Limits of a request to the assistant.
inline constexpr size_t kAssistantMaxMessages = 8;
inline constexpr size_t kAssistantMaxQuestionChars = 1500;

// A refusal of the function, answered as {"error": message} with `status`.
struct FunctionError {
  int status;
  std::string message;
};

// Checks the body ({messages, clinicId, appVersion, language}), answers the
// newest question from `help` and stores the answer for `caller`. Returns
// {"answer", "id"}. Throws FunctionError: 401 signed out, 403 not a member
// of clinicId, 400 malformed or oversized.
Json AskAssistant(store::Connection& connection, const Caller& caller, const HelpBase& help,
                  const Json& body);

// assistant_feedback(p_id, p_helpful).
void RegisterAssistantProcedures(ProcedureRegistry& registry);

}  // namespace zelvana::core
