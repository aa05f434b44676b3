// Culinary groups decided from a food's name.
#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foods/text.h"
#include "zelvana/foods.h"

namespace zelvana::foods {
namespace {

// Group codes with their display labels, in the order CulinaryGroups returns them; a stored group
// only counts when its code appears here.
constexpr std::array<Group, 11> kCulinaryGroups = {{
    {"carnes", "Carnes, aves e vísceras"},
    {"peixes", "Peixes e frutos do mar"},
    {"ovos_laticinios", "Ovos e laticínios"},
    {"gorduras", "Gorduras e óleos"},
    {"vegetais", "Vegetais"},
    {"frutas", "Frutas"},
    {"carboidratos", "Carboidratos (grãos, tubérculos, massas)"},
    {"leguminosas", "Leguminosas"},
    {"sementes", "Sementes e oleaginosas"},
    {"temperos", "Ervas e temperos"},
    {"outros", "Outros"},
}};

// Words of commercial products: a food named after a brand or a product line
// is not a culinary ingredient.
constexpr std::string_view kCommercialWords[] = {
    "ADIMAX",   "PREMIER", "FARMINA",   "NUTRIPHARME", "NUTRASAFFE", "BOOSTER",   "LECKER",
    "FRISKIES", "PURINA",  "CAOLAGENO", "PETISCO",     "PETISCOS",   "SNACK",     "SNACKS",
    "COOKIE",   "GOURMET", "CREMINHO",  "SABOR",       "UMIDO",      "RACAS",     "PORTE",
    "DENTAL",   "BALANCE", "KETOCAL",   "KETOKCAL",    "NUTRIPEA",   "NUTRIRICE", "ALFAFLY",
    "SCOOP",    "SACHE",   "NATTU"};

// The word lists in the order they are tried. A trailing '*' marks a prefix.
struct GroupWords {
  // A code from kCulinaryGroups.
  std::string_view group;
  // Upper-case, accent-free words compared against name tokens; "VISCERA*" matches any token
  // beginning with "VISCERA".
  std::vector<std::string_view> words;
};

// List position is priority: when a name's tokens hit several lists, the earliest list wins, so
// "MANTEIGA, COM SAL" lands in gorduras before anything later. The vector is built on first use
// and never freed, so it stays valid until the program ends.
const std::vector<GroupWords>& WordLists() {
  static const auto* const kLists = new std::vector<GroupWords>{
      {"gorduras",
       {"OLEO", "AZEITE", "BANHA", "MANTEIGA", "GORDURA", "TCM", "TCMS", "TOUCINHO", "BACON",
        "SEBO", "GHEE"}},
      {"ovos_laticinios",
       {"OVO", "OVOS", "GEMA", "CLARA", "ALBUMINA", "QUEIJO", "RICOTA", "IOGURTE", "LEITE", "KEFIR",
        "REQUEIJAO", "COTTAGE", "COALHADA", "SORO"}},
      {"peixes",
       {"PEIXE",     "PEIXES",    "TILAPIA", "SALMAO",     "SARDINHA", "ATUM",       "MERLUZA",
        "PESCADA",   "BACALHAU",  "TRUTA",   "CACAO",      "CORVINA",  "PESCADINHA", "ANCHOVA",
        "CAVALINHA", "CRUSTACEO", "CAMARAO", "CARANGUEJO", "SIRI",     "LAGOSTA",    "MOLUSCO",
        "MEXILHAO",  "MARISCO",   "LULA",    "POLVO",      "OSTRA",    "VIEIRA"}},
      {"carnes",
       {"CARNE",   "CARNES",  "BOVINO",  "BOVINA",  "BOI",     "VACA",     "VITELA",    "BUFALO",
        "BUFALA",  "FRANGO",  "GALINHA", "PERU",    "PATO",    "GANSO",    "CODORNA",   "AVESTRUZ",
        "EMA",     "SUINO",   "SUINA",   "PORCO",   "JAVALI",  "CORDEIRO", "CARNEIRO",  "OVELHA",
        "CABRA",   "CABRITO", "COELHO",  "VEADO",   "CAVALO",  "RA",       "JACARE",    "LARVA",
        "INSETO",  "INSETOS", "GRILO",   "FIGADO",  "CORACAO", "MOELA",    "RIM",       "RINS",
        "BUCHO",   "LINGUA",  "MIOLO",   "BACO",    "PULMAO",  "TRAQUEIA", "VISCERA*",  "MIUDO*",
        "PATINHO", "ALCATRA", "ACEM",    "MUSCULO", "COXAO",   "MAMINHA",  "PICANHA",   "FRALDINHA",
        "CUPIM",   "PALETA",  "LAGARTO", "COSTELA", "LOMBO",   "PERNIL",   "SOBRECOXA", "COXA",
        "PEITO",   "ASA",     "PESCOCO", "PE",      "PATA",    "CALDO"}},
      {"sementes",
       {"SEMENTE", "SEMENTES", "CHIA", "LINHACA", "GERGELIM", "GIRASSOL", "CASTANHA", "CASTANHAS",
        "AMENDOA", "AMENDOAS", "AVELA", "NOZ", "NOZES", "AMENDOIM", "PINHAO", "PISTACHE",
        "MACADAMIA", "COCO", "COPRA"}},
      {"leguminosas",
       {"FEIJAO", "LENTILHA", "ERVILHA", "GRAO-DE-BICO", "GRAO", "SOJA", "TOFU", "MISSO", "NATTO*",
        "TREMOCO", "FAVA", "EDAMAME"}},
      {"carboidratos",
       {"ARROZ",        "BATATA", "BATATA-DOCE", "MANDIOCA",      "MACAXEIRA", "AIPIM",
        "MANDIOQUINHA", "BAROA",  "INHAME",      "CARA",          "ARARUTA",   "TAPIOCA",
        "AVEIA",        "QUINOA", "AMARANTO",    "MILHO",         "TRIGO",     "CEVADA",
        "CENTEIO",      "PAINCO", "SORGO",       "MACARRAO",      "MASSA",     "PAO",
        "BISCOITO",     "PIPOCA", "AMIDO",       "FECULA",        "FARINHA",   "FAARINHA",
        "FARELO",       "FLOCOS", "MALTO*",      "MALTODEXTRINA", "POLVILHO",  "CUSCUZ"}},
      {"frutas",
       {"ABACATE", "AVOCADO",  "ABACAXI",  "ACEROLA",   "ACAI",     "AMEIXA",  "AMORA",
        "ATEMOIA", "BANANA",   "CAQUI",    "CRANBERRY", "DAMASCO",  "GOIABA",  "JACA",
        "JATOBA",  "KIWI",     "LARANJA",  "LICHIA",    "LIMAO",    "MACA",    "MAMAO",
        "MANGA",   "MARACUJA", "MELANCIA", "MELAO",     "MIRTILO",  "MORANGO", "PERA",
        "PESSEGO", "PITANGA",  "ROMA",     "TANGERINA", "UVA",      "ABIU",    "FRAMBOESA",
        "CEREJA",  "FIGO",     "MEXERICA", "CAJU",      "GRAVIOLA", "CUPUACU", "ALFARROBA"}},
      {"vegetais",
       {"ABOBORA",     "ABOBRINHA",     "ACELGA",         "AGRIAO",         "AIPO",
        "AIPO-RABANO", "ALCACHOFRA",    "ALFACE",         "ALGA",           "ALGA-MARINHA",
        "ALGAS",       "ALMEIRAO",      "ASPARGO",        "BERINJELA",      "BETERRABA",
        "BROCOLIS",    "BROTO",         "CENOURA",        "CHUCHU",         "COGUMELO",
        "COGUMELOS",   "COUVE",         "COUVE-FLOR",     "COUVE-MANTEIGA", "COUVE-DE-BRUXELAS",
        "ESCAROLA",    "ESPINAFRE",     "JILO",           "MAXIXE",         "NABO",
        "NORI",        "ORA-PRO-NOBIS", "PEPINO",         "PIMENTAO",       "QUIABO",
        "RABANETE",    "REPOLHO",       "REPOLHO-BRANCO", "REPOLHO-ROXO",   "RUCULA",
        "TOMATE",      "VAGEM",         "BARDANA",        "RAIZ",           "CHICORIA",
        "RADITE",      "MOSTARDA",      "KALE",           "SALSAO"}},
      {"temperos", {"ALECRIM", "ALFAVACA",       "ALHO",       "ALHO-PORO", "CANELA",    "COENTRO",
                    "CRAVO",   "CRAVO-DA-INDIA", "CURCUMA",    "ACAFRAO",   "ENDRO",     "GENGIBRE",
                    "HORTELA", "LOURO",          "MANJERICAO", "OREGANO",   "PAPRICA",   "PIMENTA",
                    "SALSA",   "SALSINHA",       "SALVIA",     "TOMILHO",   "CEBOLINHA", "CEBOLA",
                    "SAL",     "VINAGRE",        "BAUNILHA",   "EXTRATO",   "ERVA",      "ERVAS"}},
  };
  return *kLists;
}

// Only upper-case ASCII letters, digits and hyphens build tokens, so the text must already be
// folded to upper case without accents; any other code point ends a token.
bool IsTokenChar(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Tokens of an upper-case, accent-free text: runs of A-Z, 0-9 and hyphens;
// a hyphenated token also contributes each of its pieces.
std::vector<std::string> Tokens(std::string_view folded_upper) {
  // For "CARNE-DE-SOL" the result is CARNE-DE-SOL, CARNE, DE, SOL: the whole compound first, then
  // each piece.
  std::vector<std::string> tokens;
  std::string current;
  auto flush = [&] {
    if (current.empty()) {
      return;
    }
    tokens.push_back(current);
    if (current.find('-') != std::string::npos) {
      std::string piece;
      // The appended hyphen flushes the last piece; empty pieces from leading, trailing or doubled
      // hyphens are dropped.
      for (char ch : current + "-") {
        if (ch == '-') {
          if (!piece.empty()) {
            tokens.push_back(piece);
          }
          piece.clear();
        } else {
          piece.push_back(ch);
        }
      }
    }
    current.clear();
  };
  for (char32_t c : text::Decode(folded_upper)) {
    if (IsTokenChar(c)) {
      current.push_back(static_cast<char>(c));
    } else {
      flush();
    }
  }
  flush();
  return tokens;
}

// substr clamps to the text's length, so a prefix longer than the text compares unequal and gives
// false.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The word lists indexed for lookup: exact words to the position of the
// first list that has them, prefix words (written with '*') apart.
struct WordTable {
  // Points at the static vector from WordLists; indices stored below are positions in it.
  const std::vector<GroupWords>* lists = nullptr;
  // Word to the smallest list index containing it; a word repeated in a later list keeps the
  // earlier index.
  std::unordered_map<std::string, std::size_t> exact;
  // Prefix with its '*' removed, paired with its list index; every token is tested against all of
  // them.
  std::vector<std::pair<std::string, std::size_t>> prefixes;
  std::unordered_set<std::string> commercial;
};

// Built once on the first call; function-local static initialisation runs exactly once even with
// concurrent callers.
const WordTable& Table() {
  static const auto* const kTable = [] {
    auto* t = new WordTable();
    t->lists = &WordLists();
    for (std::size_t i = 0; i < t->lists->size(); ++i) {
      for (std::string_view word : (*t->lists)[i].words) {
        if (word.back() == '*') {
          t->prefixes.emplace_back(std::string(word.substr(0, word.size() - 1)), i);
        } else {
          t->exact.emplace(std::string(word), i);  // keeps the first list's position
        }
      }
    }
    for (std::string_view word : kCommercialWords) {
      t->commercial.emplace(word);
    }
    return t;
  }();
  return *kTable;
}

}  // namespace

std::span<const Group> CulinaryGroups() { return kCulinaryGroups; }

bool IsCulinaryGroup(std::string_view code) {
  for (const Group& g : kCulinaryGroups) {
    if (g.code == code) {
      return true;
    }
  }
  return false;
}

// Only foods of kind "alimento" get a group; other kinds give nullopt whatever is stored. A stored
// group that is a known code is returned as is, so "vegetais" stays even for a chicken name, while
// an unknown code such as "inventado" falls through to deciding from the name.
std::optional<std::string_view> CulinaryGroupOf(std::string_view name, std::string_view kind,
                                                std::string_view stored_group) {
  if (kind != "alimento") {
    return std::nullopt;
  }
  for (const Group& g : kCulinaryGroups) {
    if (g.code == stored_group) {
      return g.code;
    }
  }
  // Only the text before the first comma names the food; with no comma, find gives npos and substr
  // keeps the whole name.
  const std::string_view first_part = name.substr(0, name.find(','));
  const std::string head = text::FoldUpper(text::Trim(first_part));
  // These phrases are checked before tokens because the word lists would decide otherwise: LEITE
  // sits in ovos_laticinios, which precedes sementes, and COCO would put coconut water in
  // sementes.
  if (StartsWith(head, "LEITE DE COCO")) {
    return "sementes";
  }
  if (StartsWith(head, "AGUA DE COCO")) {
    return "outros";
  }
  // Without this, the MANTEIGA token would pick gorduras, the first list.
  for (std::string_view nut : {"AMENDOIM", "AMENDOA", "CASTANHA"}) {
    if (StartsWith(head, "MANTEIGA DE " + std::string(nut))) {
      return "sementes";
    }
  }
  // Commercial words are checked before food words, so "PETISCO PREMIER FRANGO" is outros even
  // though FRANGO names a meat.
  const std::vector<std::string> tokens = Tokens(head);
  const WordTable& table = Table();
  for (const std::string& token : tokens) {
    if (table.commercial.contains(token)) {
      return "outros";
    }
  }
  // The first group in list order that any token matches.
  std::size_t best = table.lists->size();
  for (const std::string& token : tokens) {
    if (const auto it = table.exact.find(token); it != table.exact.end()) {
      best = std::min(best, it->second);
    }
    for (const auto& [prefix, group_index] : table.prefixes) {
      if (StartsWith(token, prefix)) {
        best = std::min(best, group_index);
      }
    }
  }
  // A carnes result is overridden when OVO or OVOS is a whole token anywhere in the full name,
  // including after the comma: "FRANGO, COM OVO" has head FRANGO yet becomes ovos_laticinios,
  // while "OVOLACTO" is one token and does not count.
  if (best < table.lists->size()) {
    const std::string_view group = (*table.lists)[best].group;
    if (group == "carnes") {
      for (const std::string& token : Tokens(text::FoldUpper(name))) {
        if (token == "OVO" || token == "OVOS") {
          return "ovos_laticinios";
        }
      }
    }
    return group;
  }
  // No token matched any list.
  return "outros";
}

}  // namespace zelvana::foods
