#include "zelvana/foods.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "foods/text.h"
#include "zelvana/dispatch.h"

namespace zelvana::foods {
namespace {

TEST(Text, FoldsAccentsAndMapsCase) {
  EXPECT_EQ(text::FoldLower("Coração de FRANGO à milanesa"), "coracao de frango a milanesa");
  EXPECT_EQ(text::FoldUpper("feijão-fradinho"), "FEIJAO-FRADINHO");
  EXPECT_EQ(text::ToUpper("straße ção"), "STRASSE ÇÃO");
  EXPECT_EQ(text::ToLower("ÇÃO ÉÊ"), "ção éê");
  EXPECT_EQ(text::FoldAccents("Łódź Ærø"), "Łodz Ærø");  // no decomposition for Ł, Æ, ø
  EXPECT_EQ(text::Trim("  a b \t"), "a b");
}

TEST(Text, CollatesLikePortugueseDictionaries) {
  const std::vector<std::string> ordered = {"abaco", "Ábaco", "ana", "Ana", "anti-h", "antie"};
  for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
    SCOPED_TRACE(ordered[i] + " < " + ordered[i + 1]);
    EXPECT_LT(text::Collate(ordered[i], ordered[i + 1]), 0);
    EXPECT_GT(text::Collate(ordered[i + 1], ordered[i]), 0);
  }
  EXPECT_LT(text::Collate("10", "9"), 0);
  EXPECT_LT(text::Collate("arroz", "arroz branco"), 0);
  EXPECT_LT(text::Collate("9", "a"), 0);
  EXPECT_LT(text::Collate("maca", "maçã"), 0);
  EXPECT_LT(text::Collate("maçã", "macarrao"), 0);
  EXPECT_EQ(text::Collate("frango", "frango"), 0);
}

TEST(CulinaryGroup, DecidesFromTheName) {
  const struct {
    const char* name;
    const char* kind;
    const char* stored;
    const char* group;  // "" = none
  } cases[] = {
      {"BATATA-DOCE, COZIDA", "alimento", "", "carboidratos"},
      {"LEITE DE COCO", "alimento", "", "sementes"},
      {"Leite de coco, industrializado", "alimento", "", "sementes"},
      {"ÁGUA DE COCO", "alimento", "", "outros"},
      {"MANTEIGA DE AMENDOIM", "alimento", "", "sementes"},
      {"MANTEIGA, COM SAL", "alimento", "", "gorduras"},
      {"FRANGO, COM OVO", "alimento", "", "ovos_laticinios"},
      {"FRANGO, PEITO, COZIDO", "alimento", "", "carnes"},
      {"CARNE-DE-SOL", "alimento", "", "carnes"},
      {"BOVINO OVOLACTO", "alimento", "", "carnes"},  // OVO only as a whole word
      {"PETISCO PREMIER FRANGO", "alimento", "", "outros"},
      {"Ração Premier Cães Adultos", "racao", "", ""},
      {"SUPLEMENTO X", "suplemento", "carnes", ""},
      {"FRANGO, PEITO", "alimento", "vegetais", "vegetais"},
      {"FRANGO, PEITO", "alimento", "inventado", "carnes"},
      {"VÍSCERAS DE FRANGO", "alimento", "", "carnes"},
      {"MIUDOS", "alimento", "", "carnes"},
      {"MALTODEXTRINA", "alimento", "", "carboidratos"},
      {"NATTO", "alimento", "", "leguminosas"},
      {"ÓLEO DE SOJA", "alimento", "", "gorduras"},
      {"SARDINHA, EM ÓLEO", "alimento", "", "peixes"},
      {"QUEIJO, MINAS", "alimento", "", "ovos_laticinios"},
      {"COUVE-FLOR, COZIDA", "alimento", "", "vegetais"},
      {"SALSA, CRUA", "alimento", "", "temperos"},
      {"PÊRA, CRUA", "alimento", "", "frutas"},
      {"XYZ", "alimento", "", "outros"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CulinaryGroupOf(c.name, c.kind, c.stored).value_or(""), c.group);
  }
  EXPECT_EQ(CulinaryGroups().size(), 11u);
}

TEST(TutorName, DerivesFromTableNames) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"FRANGO, PEITO, SEM PELE, COZIDO", "Peito de frango, sem pele, cozido"},
      {"SUÍNO, COSTELA, ASSADA", "Costela suína, assada"},
      {"BOVINO, CARNE MOÍDA, CRUA", "Carne bovina, moída, crua"},
      {"BOVINO, APENAS CARNE", "Carne bovina"},
      {"BOVINO, FILÉ MIGNON, GRELHADO", "Filé mignon bovino, grelhado"},
      {"BOVINO, FÍGADO, CRU", "Fígado bovino, cru"},
      {"FRANGO, COXA, COM PELE", "Coxa de frango, com pele"},
      {"PEIXE, TILÁPIA, FILÉ", "Tilápia, filé"},
      {"OVINO, PALETA", "Paleta ovina"},
      {"ARROZ, BRANCO, COZIDO", "Arroz, branco, cozido"},
      {"FRANGO", "Frango"},
      {"  Ração Seca Adulto  ", "Ração Seca Adulto"},
      {"123", "123"},
      {"mamão papaia", "Mamão papaia"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TutorFoodName("f1", c.name, {}), c.expected);
  }
}

TEST(TutorName, ClinicLabelWinsAndIsCapitalised) {
  const std::unordered_map<std::string, std::string> labels = {{"f1", "FRANGO DA CASA"},
                                                               {"f2", "  "}};
  EXPECT_EQ(TutorFoodName("f1", "FRANGO, PEITO", labels), "Frango da casa");
  EXPECT_EQ(TutorFoodName("f2", "FRANGO, PEITO", labels), "Peito de frango");
  EXPECT_EQ(CapitalizeForTutor("ÁGUA de COCO"), "ÁGUA de COCO");  // 8 of 11 letters upper: 72 %
  EXPECT_EQ(CapitalizeForTutor("ÁGUA DE COCo"), "Água de coco");  // 10 of 11: above 80 %
}

// The cases live in data/dictionary/spanish_name_cases.tsv, which the seed
// converter's tests read too, so the two translators answer the same table.
TEST(SpanishName, TranslatesPhrasesThenWordsKeepingCase) {
  std::ifstream file(std::string(ZELVANA_REPO_ROOT) + "/data/dictionary/spanish_name_cases.tsv");
  ASSERT_TRUE(file) << "data/dictionary/spanish_name_cases.tsv";
  std::string line;
  std::getline(file, line);  // pt, es, note
  int cases = 0;
  while (std::getline(file, line)) {
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string portuguese = line.substr(0, tab);
    const std::string spanish = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
    SCOPED_TRACE(portuguese);
    EXPECT_EQ(SpanishFoodName(portuguese), spanish);
    ++cases;
  }
  EXPECT_GE(cases, 19);
  EXPECT_GE(SpanishDictionarySize(), 480u);
}

// The WebAssembly build runs on a small fixed stack: a compound of thousands
// of hyphenated pieces must be translated without stack in proportion to its
// length. Run on a thread with a 256 KiB stack.
TEST(SpanishName, LongCompoundsNeedNoDeepStack) {
  struct Job {
    std::string name;
    std::string spanish;
  } job;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    job.name += "FRANGO-";
    expected += "POLLO-";
  }
  job.name += "COUVE-FLOR";
  expected += "COLIFLOR";  // the last two pieces are one dictionary word

  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    auto* j = static_cast<Job*>(argument);
    j->spanish = SpanishFoodName(j->name);
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &job), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(job.spanish, expected);
}

TEST(Stem, DropsPluralThenGenderEnding) {
  EXPECT_EQ(Stem("frangos"), "frang");
  EXPECT_EQ(Stem("cozidos"), "cozid");
  EXPECT_EQ(Stem("ovos"), "ovo");
  EXPECT_EQ(Stem("ovo"), "ovo");
  EXPECT_EQ(Stem("arroz"), "arroz");
  EXPECT_EQ(Stem("peito"), "peit");
  // Lengths count UTF-16 units, as the interface's strings do: an emoji is two.
  EXPECT_EQ(Stem("\U0001F43E\U0001F43Es"), "\U0001F43E\U0001F43E");
  EXPECT_EQ(Stem("\U0001F43Es"), "\U0001F43Es");
}

FoodRecord Food(std::string id, std::string name, std::string kind = "alimento",
                std::string table = "", std::string clinic = "") {
  FoodRecord f;
  f.id = std::move(id);
  f.name = std::move(name);
  f.kind = std::move(kind);
  f.food_table = std::move(table);
  f.clinic_id = std::move(clinic);
  return f;
}

std::vector<std::string> Ids(const std::vector<SearchHit>& hits) {
  std::vector<std::string> ids;
  ids.reserve(hits.size());
  for (const SearchHit& hit : hits) {
    ids.push_back(hit.entry->food.id);
  }
  return ids;
}

class FoodIndexTest : public ::testing::Test {
 protected:
  FoodIndex index_{Language::kPortuguese,
                   {Food("peito", "FRANGO, PEITO, COZIDO"), Food("coxa", "FRANGO, COXA, ASSADA"),
                    Food("arroz", "ARROZ, BRANCO, COZIDO", "alimento", "taco"),
                    Food("racao", "Ração Frango Adulto", "racao", "usda"),
                    Food("clinica", "Frango cozido da clínica", "alimento", "taco", "c1"),
                    Food("figado", "FÍGADO DE FRANGO, CRU")}};
};

TEST_F(FoodIndexTest, FullMatchesComeFirstByScore) {
  SearchFilters filters;
  const auto hits = index_.Search("frangos cozidos", filters);
  ASSERT_FALSE(hits.empty());
  // Both words match in "FRANGO, PEITO, COZIDO" and in the clinic's food;
  // equal scores go by key, where a blank sorts before a comma.
  EXPECT_EQ(Ids(hits), (std::vector<std::string>{"clinica", "peito"}));
  EXPECT_FALSE(hits[0].approximate);
  // frang: exact stem (3) + cozid: exact stem (3) + starts with first stem (2)
  // + 10 per hit; the phrase "frangos cozidos" is in no key.
  EXPECT_EQ(hits[0].score, 28);
}

TEST_F(FoodIndexTest, PartialMatchesAreApproximate) {
  const auto hits = index_.Search("frango cozido xyzzy", SearchFilters{});
  ASSERT_EQ(hits.size(), 2u);  // two of three stems: at least ceil(3 / 2) = 2
  EXPECT_TRUE(hits[0].approximate);
  EXPECT_EQ(Ids(hits), (std::vector<std::string>{"clinica", "peito"}));
  EXPECT_TRUE(index_.Search("xyzzy", SearchFilters{}).empty());
}

// Stems past the 64th are scored by searching the key again.
TEST_F(FoodIndexTest, LongQueriesScoreEveryStem) {
  std::string query;
  for (int i = 0; i < 70; ++i) {
    query += "frango ";
  }
  const auto hits = index_.Search(query, SearchFilters{});
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].score, 70 * 10 + 70 * 3 + 2);
}

TEST_F(FoodIndexTest, TableFilterHidesOtherTablesBaseFoodsOnly) {
  SearchFilters filters;
  filters.table = "zelvana";
  EXPECT_EQ(Ids(index_.Search("frango", filters)),
            (std::vector<std::string>{"clinica", "coxa", "peito", "figado", "racao"}));
  filters.table = "taco";
  EXPECT_EQ(Ids(index_.Search("arroz", filters)), (std::vector<std::string>{"arroz"}));
  filters.table = "zelvana";
  EXPECT_TRUE(index_.Search("arroz", filters).empty());
  filters.table = "todas";
  EXPECT_EQ(Ids(index_.Search("arroz", filters)), (std::vector<std::string>{"arroz"}));
  EXPECT_EQ(index_.TablesOnOffer(), (std::vector<std::string>{"zelvana", "taco"}));
  EXPECT_EQ(ChooseTable(index_.TablesOnOffer(), "tbca"), "zelvana");
  EXPECT_EQ(ChooseTable(index_.TablesOnOffer(), "taco"), "taco");
  EXPECT_EQ(ChooseTable(index_.TablesOnOffer(), "todas"), "todas");
}

TEST_F(FoodIndexTest, ModesAndEmptyQueries) {
  SearchFilters filters;
  filters.mode = SearchMode::kBeginsWith;
  EXPECT_EQ(Ids(index_.Search("frango, p", filters)), (std::vector<std::string>{"peito"}));
  filters.mode = SearchMode::kContains;
  const auto contains = index_.Search("cozido", filters);
  EXPECT_EQ(Ids(contains), (std::vector<std::string>{"arroz", "clinica", "peito"}));
  EXPECT_EQ(contains[0].score, 0);

  SearchFilters empty;
  EXPECT_TRUE(index_.Search("  ", empty).empty());
  empty.list_all = true;
  EXPECT_EQ(index_.Search("", empty).size(), 6u);
  SearchFilters group;
  group.group = "carboidratos";
  EXPECT_EQ(Ids(index_.Search("", group)), (std::vector<std::string>{"arroz"}));
  SearchFilters kind;
  kind.kind = "racao";
  EXPECT_EQ(Ids(index_.Search("frango", kind)), (std::vector<std::string>{"racao"}));
}

// Text pasted from documents and web pages brings no-break and other Unicode
// blanks: they separate words and are trimmed like plain blanks.
TEST_F(FoodIndexTest, UnicodeBlanksSeparateWords) {
  const auto hits = index_.Search("frangos\u00A0cozidos\u2003", SearchFilters{});
  EXPECT_EQ(Ids(hits), (std::vector<std::string>{"clinica", "peito"}));
  ASSERT_FALSE(hits.empty());
  EXPECT_FALSE(hits[0].approximate);
  EXPECT_EQ(hits[0].score, 28);

  SearchFilters begins;
  begins.mode = SearchMode::kBeginsWith;
  EXPECT_EQ(Ids(index_.Search("\u00A0frango\u00A0\u00A0cozido", begins)),
            (std::vector<std::string>{"clinica"}));

  // A no-break blank inside a stored name separates its words too.
  FoodIndex index(Language::kPortuguese, {Food("n", "FRANGO\u00A0COZIDO")});
  const auto inside = index.Search("cozido", SearchFilters{});
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside[0].score, 10 + 3 + 2);  // hit, whole word, phrase in the key
}

// A selector's "all" choice arrives as an empty text: it filters nothing.
TEST_F(FoodIndexTest, EmptyFilterTextsFilterNothing) {
  SearchFilters filters;
  filters.kind = "";
  filters.group = "";
  filters.species = "";
  filters.table = "";
  EXPECT_EQ(Ids(index_.Search("frango", filters)), Ids(index_.Search("frango", SearchFilters{})));
  EXPECT_EQ(index_.Search("arroz", filters).size(), 1u);
  // An empty group is no group filter, so an empty query still lists nothing.
  EXPECT_TRUE(index_.Search("", filters).empty());
}

TEST_F(FoodIndexTest, ArchivedFoodsAreNamedButNeverFound) {
  index_.Extend({Food("velho", "FRANGO ANTIGO"), Food("peito", "renomeado")});
  ASSERT_NE(index_.Find("velho"), nullptr);
  EXPECT_FALSE(index_.Find("velho")->food.active);
  EXPECT_EQ(index_.Find("peito")->food.name, "FRANGO, PEITO, COZIDO");
  const auto ids = Ids(index_.Search("frango antigo", SearchFilters{}));
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "velho"), 0);
}

TEST(FoodIndex, SpanishInterfaceMatchesBothLanguages) {
  FoodRecord with_es = Food("a", "FRANGO, PEITO");
  with_es.name_es = "Pechuga de pollo";
  FoodIndex index(Language::kSpanish, {with_es, Food("b", "FÍGADO BOVINO")});
  EXPECT_EQ(index.Find("a")->display_name, "Pechuga de pollo");
  EXPECT_EQ(index.Find("a")->key, "pechuga de pollo | frango, peito");
  EXPECT_EQ(index.Find("b")->display_name, "HÍGADO BOVINO");
  EXPECT_EQ(Ids(index.Search("pollo", SearchFilters{})), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Ids(index.Search("frango", SearchFilters{})), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Ids(index.Search("higado", SearchFilters{})), (std::vector<std::string>{"b"}));
}

// Through the dispatcher: a limit larger than any index lists every match.
TEST(FoodIndex, HugeLimitsListEverything) {
  const std::string loaded = Call("loadFoodIndex", R"({"indexId": "limites", "foods": [
      {"id": "a", "name": "FRANGO, PEITO", "kind": "alimento"},
      {"id": "b", "name": "FRANGO, COXA", "kind": "alimento"}]})");
  ASSERT_EQ(loaded.find("error"), std::string::npos) << loaded;
  for (const char* limit : {"2", "1000000", "5000000000", "1e300"}) {
    SCOPED_TRACE(limit);
    const auto answer = nlohmann::json::parse(
        Call("searchFoods",
             std::string(R"({"indexId": "limites", "query": "frango", "limit": )") + limit + "}"));
    ASSERT_TRUE(answer.contains("ok")) << answer.dump();
    EXPECT_EQ(answer["ok"].size(), 2u);
  }
  const auto negative = nlohmann::json::parse(
      Call("searchFoods", R"({"indexId": "limites", "query": "frango", "limit": -1})"));
  EXPECT_EQ(negative["error"]["kind"], "Error");
  Call("dropFoodIndex", R"({"indexId": "limites"})");
}

// One- and two-letter queries take shortcuts (words looked at only when one
// begins with the stem's first byte, the phrase known from the stem); the
// scores must stay those of the rules: word equal 3, word prefix 2, else 1;
// key starting with the first stem +2; key containing the phrase +2.
TEST(FoodIndex, ShortQueriesScoreByTheRules) {
  FoodRecord archived = Food("g", "Feijão");
  archived.active = false;
  FoodIndex index(Language::kPortuguese,
                  {Food("a", "Ovo e gema"), Food("b", "Queijo, fresco"), Food("c", "Alface"),
                   Food("d", "Fígado"), Food("e", "Fish ærø"), Food("f", "Østers"), archived});
  using Hits = std::vector<std::pair<std::string, int>>;
  const struct {
    const char* query;
    Hits expected;
  } cases[] = {
      {"e", {{"a", 15}, {"c", 13}, {"f", 13}, {"b", 13}}},  // "e" is a word of "ovo e gema"
      {"f", {{"d", 16}, {"e", 16}, {"b", 14}, {"c", 13}}},  // archived "feijão" never found
      {"fr", {{"b", 14}}},
      {"ov", {{"a", 16}}},
      // "æ" and "ø" share their first byte: "ærø" is no prefix match for "ø".
      {"ø", {{"f", 16}, {"e", 13}}},
      {"e g", {{"a", 27}}},  // the phrase is no stem: searched in the key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    Hits got;
    for (const SearchHit& hit : index.Search(c.query, SearchFilters{})) {
      got.emplace_back(hit.entry->food.id, hit.score);
      EXPECT_FALSE(hit.approximate);
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(FoodIndex, TiesKeepLocaleOrderThenLoadOrder) {
  FoodIndex index(Language::kPortuguese,
                  {Food("2", "Maçã crua"), Food("1", "Maca crua"), Food("3", "Maca crua")});
  // Keys fold to the same text; equal keys keep the load order.
  EXPECT_EQ(Ids(index.Search("crua", SearchFilters{})), (std::vector<std::string>{"2", "1", "3"}));
  SearchFilters limited;
  limited.limit = 2;
  EXPECT_EQ(index.Search("crua", limited).size(), 2u);
}

}  // namespace
}  // namespace zelvana::foods
