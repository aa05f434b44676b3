/*
 * Answers help questions, in Portuguese or Spanish, from a fixed base of entries. HelpTerms
 * reduces text to lower-case, accent-free, lightly stemmed words with stop words removed.
 * FromJson, reached through Load, applies HelpTerms to each entry's questions and keywords to
 * build per-entry term counts and lengths, document frequencies and the average length. Answer
 * takes the terms of the latest user message and scores every entry with BM25 in Best, turning to
 * the message before when the latest one looks like a follow-up. Without a clear match it returns
 * the NothingFound text along with the best score.
 */
#include "core/assistant.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "core/json_text.h"

namespace zelvana::core {
namespace {

// U+00C0 to U+00FF (À to ÿ) without their accents; ' ' marks a separator
// (×, ÷, Þ, þ).
constexpr std::string_view kLatin1Folded =
    "aaaaaaaceeeeiiiidnooooo ouuuuy s"
    "aaaaaaaceeeeiiiidnooooo ouuuuy y";

// Words that say nothing about which screen the question is about.
const std::set<std::string>& StopWords() {
  // Words are stored accent-free and lower-case, in the form HelpTerms produces, because they are
  // checked before stemming.
  static const std::set<std::string> kWords = {
      // Portuguese
      "a", "o", "as", "os", "um", "uma", "uns", "umas", "de", "da", "do", "das", "dos", "em", "na",
      "no", "nas", "nos", "num", "numa", "por", "pelo", "pela", "para", "pra", "com", "sem", "e",
      "ou", "que", "se", "me", "eu", "meu", "minha", "meus", "minhas", "voce", "vc", "como", "onde",
      "qual", "quais", "quando", "porque", "esta", "este", "isso", "isto", "essa", "esse", "ao",
      "aos", "mais", "muito", "ja", "nao", "sim", "faco", "fazer", "faz", "posso", "pode",
      "consigo", "tem", "ter", "ser", "sao", "estou", "quero", "preciso", "quer", "dizer",
      "significa", "zelvana", "programa", "sistema", "la", "aqui", "ai", "ola", "oi", "obrigado",
      "obrigada", "favor", "ajuda", "for", "seja", "fosse", "caso", "duvida", "tela", "eh", "foi",
      "vai", "ele", "ela", "lhe", "seu", "sua", "seus", "suas", "nele", "nela", "dele", "dela",
      "tambem", "so", "agora", "algum", "alguma", "todo", "toda", "todos", "todas", "cada", "sobre",
      "entre", "ate",
      // Spanish
      "el", "los", "las", "unos", "unas", "del", "al", "en", "con", "sin", "y", "mi", "mis", "yo",
      "donde", "cual", "cuales", "cuando", "es", "eso", "esto", "lo", "le", "les", "su", "sus",
      "hago", "hacer", "hace", "puedo", "puede", "quiero", "necesito", "hay", "tengo", "tiene",
      "usted", "aqui", "alli", "hola", "gracias", "ayuda", "pantalla", "muy", "tambien", "solo",
      "ahora", "algun", "alguna", "cada", "sobre", "hasta", "quiere", "decir", "son", "estoy",
      "ese", "esa", "este", "pero", "mas", "ya", "no", "si"};
  return kWords;
}

// Light reduction of plural endings, so "cardápios" and "cardápio",
// "prescrições" and "prescrição", "ciones" and "cion" meet.
std::string Stem(std::string word) {
  // Only the first matching rule applies, tried in order, and the length minimums leave short
  // words alone. Examples after accent folding: "prescricoes" becomes "prescricao", "itens"
  // becomes "item", "cardapios" becomes "cardapio", and "mes" is kept.
  auto ends = [&](std::string_view tail) { return word.ends_with(tail); };
  auto replace = [&](size_t n, std::string_view with) { word.replace(word.size() - n, n, with); };
  if (word.size() >= 5 && (ends("oes") || ends("aes"))) {
    replace(3, "ao");
  } else if (word.size() >= 5 && ends("ais")) {
    replace(3, "al");
  } else if (word.size() >= 5 && ends("eis")) {
    replace(3, "el");
  } else if (word.size() >= 4 && ends("ns")) {
    replace(2, "m");
  } else if (word.size() >= 5 && ends("es") &&
             std::string_view("rlnzd").find(word[word.size() - 3]) != std::string_view::npos) {
    replace(2, "");
  } else if (word.size() >= 4 && ends("s") && !ends("ss") && !ends("is") && !ends("us")) {
    replace(1, "");
  }
  return word;
}

// A single string is returned as it is, even when empty; in an array, empty strings and
// non-strings are skipped. When required is set and nothing usable is found, this throws with the
// source, the entry key and field.language.
std::vector<std::string> Texts(const Json& object, const char* field, const char* language,
                               const std::string& source, const std::string& key, bool required) {
  std::vector<std::string> out;
  if (object.contains(field) && object[field].is_object() && object[field].contains(language)) {
    const Json& value = object[field][language];
    if (value.is_string()) {
      out.push_back(value.get<std::string>());
    } else if (value.is_array()) {
      for (const Json& item : value) {
        if (item.is_string() && !item.get_ref<const std::string&>().empty()) {
          out.push_back(item.get<std::string>());
        }
      }
    }
  }
  if (required && out.empty()) {
    throw std::runtime_error(source + ": entry \"" + key + "\" has no " + field + "." + language);
  }
  return out;
}

}  // namespace

std::vector<std::string> HelpTerms(const std::string& text) {
  std::vector<std::string> terms;
  std::string word;
  auto flush = [&] {
    // The length and stop-word tests use the unstemmed word; one-letter words never become terms.
    if (word.size() >= 2 && !StopWords().contains(word)) {
      terms.push_back(Stem(word));
    }
    word.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // ASCII letters and digits join the word in lower case; any other ASCII character ends the
    // word.
    if (c < 0x80) {
      if (std::isalnum(c) != 0) {
        word += static_cast<char>(std::tolower(c));
      } else {
        flush();
      }
      continue;
    }
    // À to ÿ are two bytes: 0xC3 and 0x80 to 0xBF.
    if (c == 0xC3 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0xBF) {
        // Example: "ç" is 0xC3 0xA7, index 0x27, which folds to 'c'; "×" is index 0x17, which
        // folds to ' ' and splits the words on either side.
        const char folded = kLatin1Folded[next - 0x80];
        ++i;
        if (folded == ' ') {
          flush();
        } else {
          word += folded;
        }
        continue;
      }
    }
    // Any other character separates words; its continuation bytes are skipped.
    flush();
    // Any code point outside U+00C0–U+00FF, such as "€", ends the current word and adds nothing to
    // it.
    while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      ++i;
    }
  }
  // This flush keeps a word that runs to the end of the text.
  flush();
  return terms;
}

HelpBase HelpBase::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("help base " + path + " cannot be read");
  }
  std::stringstream text;
  text << in.rdbuf();
  const std::optional<Json> entries = ParseJsonText(text.str());
  if (!entries) {
    throw std::runtime_error("help base " + path + " is not valid JSON");
  }
  return FromJson(*entries, "help base " + path);
}

HelpBase HelpBase::FromJson(const Json& entries, const std::string& source) {
  // Refusing an empty array also keeps the division by the entry count below away from zero.
  if (!entries.is_array() || entries.empty()) {
    throw std::runtime_error(source + ": expected a non-empty array of entries");
  }
  HelpBase base;
  std::set<std::string> keys;
  for (const Json& item : entries) {
    if (!item.is_object() || !item.contains("key") || !item["key"].is_string() ||
        item["key"].get_ref<const std::string&>().empty()) {
      throw std::runtime_error(source + ": an entry has no key");
    }
    HelpEntry entry;
    entry.key = item["key"].get<std::string>();
    // A key may appear only once; a repeat throws.
    if (!keys.insert(entry.key).second) {
      throw std::runtime_error(source + ": entry \"" + entry.key + "\" is there twice");
    }
    entry.questions_pt = Texts(item, "questions", "pt", source, entry.key, true);
    entry.questions_es = Texts(item, "questions", "es", source, entry.key, true);
    entry.keywords_pt = Texts(item, "keywords", "pt", source, entry.key, false);
    entry.keywords_es = Texts(item, "keywords", "es", source, entry.key, false);
    // When an answer is a list, only its first text is used.
    entry.answer_pt = Texts(item, "answer", "pt", source, entry.key, true).front();
    entry.answer_es = Texts(item, "answer", "es", source, entry.key, true).front();

    std::map<std::string, int> counts;
    size_t length = 0;
    // Answers are not indexed. A term's count sums over both languages' questions and keywords,
    // and length counts every term occurrence.
    for (const auto* list :
         {&entry.questions_pt, &entry.questions_es, &entry.keywords_pt, &entry.keywords_es}) {
      for (const std::string& text : *list) {
        for (const std::string& term : HelpTerms(text)) {
          ++counts[term];
          ++length;
        }
      }
    }
    for (const auto& [term, count] : counts) {
      // Document frequency counts entries, once per entry no matter how often the term occurs in
      // it.
      ++base.document_frequency_[term];
    }
    // term_counts_, lengths_ and entries_ grow together, so index i addresses the same entry in
    // all three.
    base.term_counts_.push_back(std::move(counts));
    base.lengths_.push_back(length);
    base.average_length_ += static_cast<double>(length);
    base.entries_.push_back(std::move(entry));
  }
  // Until this line average_length_ held the sum of lengths.
  base.average_length_ /= static_cast<double>(base.entries_.size());
  return base;
}

HelpBase::Scored HelpBase::Best(const std::vector<std::string>& query, bool known_only) const {
  constexpr double kK1 = 1.2;
  constexpr double kB = 0.75;
  const auto n = static_cast<double>(entries_.size());
  // A word repeated in the query counts once.
  const std::set<std::string> unique(query.begin(), query.end());
  std::map<std::string, double> idf;
  double query_weight = 0;
  for (const std::string& term : unique) {
    auto it = document_frequency_.find(term);
    const double df = it == document_frequency_.end() ? 0 : static_cast<double>(it->second);
    // BM25 inverse document frequency, kept positive by the 1 +. With 10 entries, a term held by 1
    // entry gets log(1 + 9.5/1.5) ≈ 2.0, one held by 9 gets about 0.15, and an unknown term gets
    // log(22) ≈ 3.1.
    idf[term] = std::log(1 + (n - df + 0.5) / (df + 0.5));
    // With known_only, terms that no entry holds stay out of the coverage denominator, so a merged
    // follow-up query is judged only on words the help uses.
    if (df > 0 || !known_only) {
      query_weight += idf[term];
    }
  }
  Scored best;
  for (size_t i = 0; i < entries_.size(); ++i) {
    double score = 0;
    double held = 0;
    // An entry of average length gets norm 1.2, so one occurrence adds idf × 2.2 / 2.2 = idf;
    // longer entries add less per occurrence.
    const double norm =
        kK1 * (1 - kB + kB * static_cast<double>(lengths_[i]) / std::max(average_length_, 1.0));
    for (const std::string& term : unique) {
      auto it = term_counts_[i].find(term);
      if (it == term_counts_[i].end()) {
        continue;
      }
      const auto tf = static_cast<double>(it->second);
      score += idf[term] * tf * (kK1 + 1) / (tf + norm);
      // held sums the idf of the matched terms, so coverage is the share of the query's idf weight
      // the entry contains.
      held += idf[term];
    }
    // The strict > keeps the earlier entry on a tie.
    if (score > best.score) {
      best = {i, score, query_weight > 0 ? held / query_weight : 0};
    }
  }
  return best;
}

std::string HelpBase::NothingFound(HelpLanguage language) {
  if (language == HelpLanguage::kEs) {
    return "No encontré nada sobre eso en la ayuda de Zelvana. Intente preguntar de otra forma, "
           "con las palabras que aparecen en la pantalla (por ejemplo: menú, prescripción, "
           "equipo, impresión), o hable con el equipo de Zelvana.";
  }
  return "Não encontrei nada sobre isso na ajuda do Zelvana. Tente perguntar de outro jeito, com "
         "as palavras que aparecem na tela (por exemplo: cardápio, prescrição, equipe, "
         "impressão), ou fale com a equipe do Zelvana.";
}

HelpMatch HelpBase::Answer(const std::vector<ChatMessage>& messages, HelpLanguage language) const {
  // An answer needs a clear match: enough weight on the entry and most of
  // the question's rare words found in it.
  constexpr double kMinScore = 2.0;
  constexpr double kMinCoverage = 0.5;
  std::vector<const ChatMessage*> asked;
  // Collects up to two user messages, newest first; messages with other roles are skipped.
  for (auto it = messages.rbegin(); it != messages.rend() && asked.size() < 2; ++it) {
    if (it->role == "user") {
      asked.push_back(&*it);
    }
  }
  HelpMatch match;
  match.answer = NothingFound(language);
  // No user message, or an empty base, gives the fallback text with no key.
  if (asked.empty() || entries_.empty()) {
    return match;
  }
  std::vector<std::string> query = HelpTerms(asked[0]->content);
  Scored best = Best(query, false);
  // Example: with 10 entries, one query word found in a single entry of average length scores
  // about 2.0 with coverage 1, which is just clear.
  const bool clear = best.score >= kMinScore && best.coverage >= kMinCoverage;
  // A follow-up in the help's own words ("e onde faço isso?") takes its
  // subject from the question before; a question with words the help never
  // uses is a new subject, and the earlier one must not answer it.
  const bool in_vocabulary = std::all_of(query.begin(), query.end(), [&](const std::string& t) {
    return document_frequency_.contains(t);
  });
  // The retry runs only when the latest question alone is not clear, an earlier question exists,
  // and every term of the latest one occurs in the help; an empty term list counts as in
  // vocabulary.
  if (!clear && asked.size() > 1 && in_vocabulary) {
    const std::vector<std::string> before = HelpTerms(asked[1]->content);
    query.insert(query.end(), before.begin(), before.end());
    best = Best(query, true);
  }
  // Whichever query ran last decides; the fallback still reports the best score.
  if (best.score < kMinScore || best.coverage < kMinCoverage) {
    match.score = best.score;
    return match;
  }
  const HelpEntry& entry = entries_[best.entry];
  match.key = entry.key;
  // Only kEs selects Spanish; any other language gets Portuguese.
  match.answer = language == HelpLanguage::kEs ? entry.answer_es : entry.answer_pt;
  match.score = best.score;
  return match;
}

}  // namespace zelvana::core
