// The assistant's help base: questions about how to use Zelvana and their
// answers in Portuguese and Spanish, found by retrieval (BM25 over each
// entry's question variants and keywords). No outside service and no model:
// an answer is always one of the entries written in data/help, or the honest
// "nothing on that" text.
//
//   HelpBase help = HelpBase::Load("data/help/assistant.json");
//   HelpMatch m = help.Answer({{"user", "Como monto um cardápio novo?"}}, Language::kPt);
//   // m.key == "cardapio-novo"; m.answer is that entry's Portuguese answer.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/values.h"

namespace zelvana::core {

enum class HelpLanguage { kPt, kEs };

struct ChatMessage {
  std::string role;  // "user" or "assistant"
  std::string content;
};

struct HelpEntry {
  std::string key;  // stable name, stored with each answer
  std::vector<std::string> questions_pt, questions_es;
  std::vector<std::string> keywords_pt, keywords_es;
  std::string answer_pt, answer_es;
};

struct HelpMatch {
  std::optional<std::string> key;  // empty: nothing in the help base matched
  std::string answer;
  double score = 0;
};

// Lower case, accents dropped (Latin letters of Portuguese and Spanish),
// every other character a separator; stop words dropped; plural endings
// reduced. "Cardápios das Clínicas" -> {"cardapio", "clinica"}.
std::vector<std::string> HelpTerms(const std::string& text);

class HelpBase {
 public:
  // Reads the JSON help file: an array of entries {key, questions: {pt, es},
  // keywords: {pt, es}, answer: {pt, es}}. Throws std::runtime_error naming
  // the file when it is missing, unreadable, empty or an entry lacks a key,
  // a question or an answer in either language.
  static HelpBase Load(const std::string& path);
  static HelpBase FromJson(const Json& entries, const std::string& source);

  // Answers the newest user message of `messages`; when it alone matches
  // nothing, the previous user message is added as context. Below the
  // threshold the answer is the "nothing found" text of the language.
  HelpMatch Answer(const std::vector<ChatMessage>& messages, HelpLanguage language) const;

  size_t size() const { return entries_.size(); }
  const std::vector<HelpEntry>& entries() const { return entries_; }

  static std::string NothingFound(HelpLanguage language);

 private:
  struct Scored {
    size_t entry = 0;
    double score = 0;
    double coverage = 0;  // share of the query's weight that the entry holds
  };
  // With `known_only`, words the help base never uses do not count against
  // the coverage (those of the earlier question, when a follow-up borrows it).
  Scored Best(const std::vector<std::string>& query, bool known_only) const;

  std::vector<HelpEntry> entries_;
  std::vector<std::map<std::string, int>> term_counts_;  // per entry
  std::vector<size_t> lengths_;
  std::map<std::string, size_t> document_frequency_;
  double average_length_ = 0;
};

}  // namespace zelvana::core
