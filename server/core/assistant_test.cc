/*
 * Tests the shipped help base end to end. It covers HelpTerms normalisation, suggested questions
 * in Portuguese and Spanish reaching their entry, and unrelated text getting the nothing-found
 * answer. It also checks that a follow-up borrows the subject of the user's previous question and
 * that the loader refuses missing or incomplete data. Every HelpBase test shares one instance
 * loaded from the source tree, so a broken data file fails the first test that calls Help().
 */
#include "core/assistant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvana::core {
namespace {

// Built once on first use as a function-local static and shared by all tests; ZELVANA_SOURCE_DIR
// must be defined when this test is compiled.
const HelpBase& Help() {
  // The shipped help base: a missing or malformed file fails here, loudly.
  static const HelpBase kHelp =
      HelpBase::Load(std::string(ZELVANA_SOURCE_DIR) + "/data/help/assistant.json");
  return kHelp;
}

// A one-message conversation, so Answer never borrows an earlier question as context.
HelpMatch Ask(const std::string& question, HelpLanguage language = HelpLanguage::kPt) {
  return Help().Answer({{"user", question}}, language);
}

TEST(HelpTerms, FoldsCaseAndAccentsDropsStopWordsAndPlurals) {
  // Case and accents fold, "das" is dropped as a stop word, and both plurals lose their endings.
  EXPECT_EQ(HelpTerms("Cardápios das CLÍNICAS"), (std::vector<std::string>{"cardapio", "clinica"}));
  // The Portuguese -ções and Spanish -ciones plurals reduce to distinct terms; the inverted
  // question mark and the comma only separate words.
  EXPECT_EQ(HelpTerms("Prescrições, ¿Prescripciones? nutracêuticos"),
            (std::vector<std::string>{"prescricao", "prescripcion", "nutraceutico"}));
  // "Como", "faço" and "a" yield nothing, the multiplication sign and the digit leave no term, and
  // the lone "ÇÃO" still folds to "cao".
  EXPECT_EQ(HelpTerms("Como faço a NÚMERO×3 ÇÃO"), (std::vector<std::string>{"numero", "cao"}));
  // A question made only of stop words gives no terms at all.
  EXPECT_TRUE(HelpTerms("o que é isso?").empty());
}

// Each case must match both the key and the answer text, with the answer taken from the entry in
// the language asked. Spanish questions therefore reach the same keys as Portuguese ones.
TEST(HelpBase, SuggestedQuestionsReachTheirEntryInBothLanguages) {
  struct Case {
    const char* question;
    HelpLanguage language;
    const char* key;
  } cases[] = {
      {"Como monto um cardápio novo?", HelpLanguage::kPt, "cardapio-novo"},
      {"O que quer dizer o amarelo \"atende o mínimo\"?", HelpLanguage::kPt, "atende-minimo"},
      {"Como coloco outra pessoa da clínica?", HelpLanguage::kPt, "equipe-convite"},
      {"Como faço uma prescrição de nutracêuticos?", HelpLanguage::kPt, "prescricao-nutraceuticos"},
      {"¿Cómo armo un menú nuevo?", HelpLanguage::kEs, "cardapio-novo"},
      {"¿Qué quiere decir el amarillo \"atiende el mínimo\"?", HelpLanguage::kEs, "atende-minimo"},
      {"¿Cómo agrego a otra persona de la clínica?", HelpLanguage::kEs, "equipe-convite"},
      {"¿Cómo hago una prescripción de nutracéuticos?", HelpLanguage::kEs,
       "prescricao-nutraceuticos"},
      // Case and accents do not matter; nor do plural endings.
      {"COMO MONTO UM CARDAPIO NOVO", HelpLanguage::kPt, "cardapio-novo"},
      {"como faco prescricoes de nutraceutico", HelpLanguage::kPt, "prescricao-nutraceuticos"},
      {"convidar um colega para a equipe", HelpLanguage::kPt, "equipe-convite"},
      {"como salvo o plano em pdf", HelpLanguage::kPt, "imprimir-pdf"},
      {"O que faz o Easy?", HelpLanguage::kPt, "easy"},
      {"onde mudo o idioma", HelpLanguage::kPt, "idioma"},
      {"como registro el peso", HelpLanguage::kEs, "peso"},
  };
  // SCOPED_TRACE labels any failure inside the loop with the question that caused it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    const HelpMatch m = Ask(c.question, c.language);
    ASSERT_TRUE(m.key.has_value());
    EXPECT_EQ(*m.key, c.key);
    const HelpEntry* entry = nullptr;
    // Linear search of the loaded entries for the expected key; ASSERT_NE below fails when the key
    // no longer exists in the data.
    for (const HelpEntry& e : Help().entries()) {
      if (e.key == c.key) {
        entry = &e;
      }
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(m.answer, c.language == HelpLanguage::kEs ? entry->answer_es : entry->answer_pt);
  }
}

// Gibberish, off-topic questions, punctuation alone and stop words alone must all fall below the
// threshold: no key, and the Portuguese nothing-found text. The last check covers the Spanish
// text.
TEST(HelpBase, NonsenseAndOffTopicAnswerThatNothingWasFound) {
  for (const char* question : {"asdkjh qwpoeiru zxmcnv", "Qual a capital da França?",
                               "receita de bolo de chocolate", "???", "o que é isso"}) {
    SCOPED_TRACE(question);
    const HelpMatch m = Ask(question);
    EXPECT_FALSE(m.key.has_value()) << *m.key;
    EXPECT_EQ(m.answer, HelpBase::NothingFound(HelpLanguage::kPt));
  }
  EXPECT_EQ(Ask("zzzz", HelpLanguage::kEs).answer, HelpBase::NothingFound(HelpLanguage::kEs));
}

// The third message alone names no subject, so Answer adds the first user message as context and
// lands on the logo entry.
TEST(HelpBase, AFollowUpTakesItsSubjectFromTheQuestionBefore) {
  const std::vector<ChatMessage> conversation = {
      {"user", "Como coloco a logo da clínica?"},
      {"assistant", "Vá em Clínica..."},
      {"user", "E onde faço isso?"},
  };
  const HelpMatch m = Help().Answer(conversation, HelpLanguage::kPt);
  ASSERT_TRUE(m.key.has_value());
  EXPECT_EQ(*m.key, "logo-assinatura");
  // A new subject the help does not cover is not answered with the old one.
  const std::vector<ChatMessage> new_subject = {
      {"user", "O que quer dizer o amarelo \"atende o mínimo\"?"},
      {"assistant", "\"Atende o mínimo\" aparece quando..."},
      {"user", "Qual a capital da França?"},
  };
  EXPECT_FALSE(Help().Answer(new_subject, HelpLanguage::kPt).key.has_value());
  // Only the user's own messages count: an assistant text alone asks nothing.
  EXPECT_FALSE(Help()
                   .Answer({{"assistant", "Como monto um cardápio novo?"}}, HelpLanguage::kPt)
                   .key.has_value());
}

// Loading a path that does not exist throws, and FromJson names the first missing field together
// with the entry's key in its message.
TEST(HelpBase, RefusesAMissingOrIncompleteFile) {
  EXPECT_THROW(HelpBase::Load("/nonexistent/assistant.json"), std::runtime_error);
  const Json no_spanish = Json::parse(
      R"([{"key": "a", "questions": {"pt": ["x"]}, "answer": {"pt": "y", "es": "z"}}])");
  try {
    HelpBase::FromJson(no_spanish, "test");
    ADD_FAILURE() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("\"a\" has no questions.es"), std::string::npos)
        << e.what();
  }
  // An empty array is refused, since a help base with no entries cannot answer.
  EXPECT_THROW(HelpBase::FromJson(Json::array(), "test"), std::runtime_error);
  const Json twice = Json::parse(R"([
    {"key": "a", "questions": {"pt": "x", "es": "x"}, "answer": {"pt": "y", "es": "y"}},
    {"key": "a", "questions": {"pt": "x", "es": "x"}, "answer": {"pt": "y", "es": "y"}}])");
  // Two entries sharing key "a" must also be refused.
  EXPECT_THROW(HelpBase::FromJson(twice, "test"), std::runtime_error);
}

}  // namespace
}  // namespace zelvana::core
