/*
 * Validates the JSON parameters an editor sends when saving a menu and turns them into
 * column/value pairs for storage. MenuParameters first checks that the object holds exactly the
 * keys of MenuParameterColumns. It then reads the energy mode, factor, basis and weight together,
 * because the mode decides which factors are allowed and whether the other three are kept. Each
 * remaining field goes through a small helper that returns an empty value for JSON null, a typed
 * value when the field passes, or calls Refuse with the editor's message. Structured fields are
 * stored as JSON text produced by dump().
 */
#include "core/menu_rules.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/procedures.h"
#include "zelvana/nutrients.h"

namespace zelvana::core {
namespace {

// Limits for notes and protocol, checked in TextOrEmpty against the byte size of the string, not
// its character count.
constexpr size_t kMaxNotesBytes = 20000;
constexpr size_t kMaxProtocolBytes = 63;
// Saved supplementation percentages: one small number per nutrient and group.
constexpr size_t kMaxSupplementBytes = 16 * 1024;

// Only these four ASCII whitespace bytes count as blank, so TrimText keeps any other kind of
// space.
bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A string made only of blank bytes yields an empty string, which MenuName then refuses.
std::string TrimText(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlankByte(text[begin])) ++begin;
  while (end > begin && IsBlankByte(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// A number from JSON; text is not accepted here: the editor reads typed
// numbers itself and sends numbers.
std::optional<double> Number(const Json& value) {
  // Integer and floating JSON numbers are both read as double; a non-finite value, strings such as
  // "600", booleans and null all give nullopt.
  if (value.is_number()) {
    const double d = value.get<double>();
    if (std::isfinite(d)) return d;
  }
  return std::nullopt;
}

// null, or a number > 0.
SqlValue PositiveOrEmpty(const Json& value, const std::string& message) {
  // Null is always allowed here; zero, negatives and non-numbers are refused, so 600 passes while
  // 0 and -5 fail.
  if (value.is_null()) return std::monostate{};
  const auto d = Number(value);
  if (!d || *d <= 0) Refuse(message);
  return *d;
}

// null, or a whole number in [low, high].
SqlValue WholeInRange(const Json& value, int64_t low, int64_t high, const std::string& message,
                      bool allow_empty) {
  // With allow_empty false, null falls through to Number, which yields nullopt, so it is refused
  // with the same message. For meals_per_day, 2 gives int64 2, 2.5 fails the floor test, and 0 and
  // 7 fall outside [1, 6].
  if (value.is_null() && allow_empty) return std::monostate{};
  const auto d = Number(value);
  if (!d || std::floor(*d) != *d || *d < static_cast<double>(low) ||
      *d > static_cast<double>(high)) {
    Refuse(message);
  }
  return static_cast<int64_t>(*d);
}

// Null passes as empty; any other value must be a string equal to one entry of codes, compared
// exactly, case included.
SqlValue CodeOrEmpty(const Json& value, const std::vector<std::string>& codes,
                     const std::string& message) {
  if (value.is_null()) return std::monostate{};
  if (!value.is_string() ||
      std::find(codes.begin(), codes.end(), value.get<std::string>()) == codes.end()) {
    Refuse(message);
  }
  return value.get<std::string>();
}

SqlValue TextOrEmpty(const Json& value, size_t max_bytes, const std::string& message) {
  if (value.is_null()) return std::monostate{};
  if (!value.is_string() || !IsStorableText(value.get<std::string>()) ||
      value.get<std::string>().size() > max_bytes) {
    Refuse(message);
  }
  return value.get<std::string>();
}

SqlValue UuidOrEmpty(const Json& value, const std::string& message) {
  if (value.is_null()) return std::monostate{};
  if (!value.is_string() || !IsUuid(value.get<std::string>())) Refuse(message);
  // Stored in lower case, so the same id sent in upper or lower case is saved the same way.
  return AsciiLower(value.get<std::string>());
}

// {proteina|gordura_total|carboidrato: {min?, max?}} in % of energy.
SqlValue Distribution(const Json& value) {
  if (value.is_null()) return std::monostate{};
  // Every shape error shares this message; only an inverted range has its own.
  const std::string message = "Distribuição calórica personalizada inválida.";
  if (!value.is_object()) Refuse(message);
  for (auto it = value.begin(); it != value.end(); ++it) {
    // Any subset of the three keys is allowed, including an empty object; other keys such as
    // "fibra" are refused.
    if (it.key() != "proteina" && it.key() != "gordura_total" && it.key() != "carboidrato") {
      Refuse(message);
    }
    const Json& range = it.value();
    if (!range.is_object()) Refuse(message);
    std::optional<double> bounds[2];
    // index follows the order of the key list, so bounds[0] holds min and bounds[1] holds max; a
    // missing or null bound stays empty.
    int index = 0;
    for (const char* key : {"min", "max"}) {
      if (range.contains(key) && !range[key].is_null()) {
        const auto d = Number(range[key]);
        // Bounds are percentages of energy, so 140 is refused while 0 and 100 pass.
        if (!d || *d < 0 || *d > 100) Refuse(message);
        bounds[index] = d;
      }
      ++index;
    }
    // Keys other than min and max inside a range are refused, so a misspelled bound is not
    // silently ignored.
    for (auto r = range.begin(); r != range.end(); ++r) {
      if (r.key() != "min" && r.key() != "max") Refuse(message);
    }
    // Checked only when both bounds are present: {"min": 40, "max": 30} is refused, while {"max":
    // 40} alone passes.
    if (bounds[0] && bounds[1] && *bounds[0] > *bounds[1]) {
      Refuse("Distribuição calórica personalizada: o mínimo passa do máximo.");
    }
  }
  // Stores the object as sent, serialized, not rebuilt from the checked bounds.
  return value.dump();
}

// Sorted list of known nutrient codes; empty when none.
SqlValue DiseaseApplied(const Json& value) {
  Json sorted = Json::array();
  // Unlike the other helpers, null is stored as the text "[]" rather than as an empty value.
  if (value.is_null()) return sorted.dump();
  if (!value.is_array()) Refuse("Lista de sugestões das patologias inválida.");
  // The set drops duplicates and orders the codes, so ["sodio", "calcio", "sodio"] is stored as
  // ["calcio","sodio"].
  std::set<std::string> codes;
  for (const Json& code : value) {
    // One code unknown to FindNutrient refuses the whole list.
    if (!code.is_string() || nutrients::FindNutrient(code.get<std::string>()) == nullptr) {
      Refuse("Lista de sugestões das patologias inválida.");
    }
    codes.insert(code.get<std::string>());
  }
  for (const std::string& code : codes) sorted.push_back(code);
  return sorted.dump();
}

SqlValue SupplementPercentages(const Json& value) {
  if (value.is_null()) return std::monostate{};
  // Only shape and size are checked: the value must be an object (an array is refused), must be
  // accepted by JsonIsStorable, and must serialize to at most 16 KiB. The keys and numbers inside
  // are not inspected.
  if (!value.is_object() || !JsonIsStorable(value) || value.dump().size() > kMaxSupplementBytes) {
    Refuse("Porcentagens de suplementação inválidas.");
  }
  return value.dump();
}

}  // namespace

// This order is the order of the pairs MenuParameters returns, and both its unknown-key and
// missing-key checks use this list.
const std::vector<std::string>& MenuParameterColumns() {
  static const std::vector<std::string> kColumns = {"name",
                                                    "atwater",
                                                    "meals_per_day",
                                                    "target_kcal",
                                                    "energy_mode",
                                                    "energy_factor",
                                                    "weight_basis",
                                                    "weight_used_kg",
                                                    "pathology_id",
                                                    "requirement_profile_id",
                                                    "custom_distribution",
                                                    "protocol",
                                                    "disease_applied",
                                                    "supplement_pcts",
                                                    "portion_grams",
                                                    "days",
                                                    "water_ml_per_kg",
                                                    "water_ml_per_kcal",
                                                    "notes"};
  return kColumns;
}

bool KnownEnergyMode(const std::string& mode) {
  // The same four codes MenuParameters accepts for energy_mode.
  return mode == "situacao" || mode == "legado" || mode == "ner" || mode == "manual";
}

std::string MenuName(const Json& value, const std::string& blank_message) {
  // A non-string value, such as null or a number, is refused with the same message as a blank
  // name.
  if (!value.is_string()) Refuse(blank_message);
  std::string name = TrimText(value.get<std::string>());
  if (name.empty()) Refuse(blank_message);
  // Characters and length are checked on the trimmed name, so surrounding spaces never count
  // against kMaxMenuNameBytes.
  if (!IsStorableText(name)) Refuse("O nome tem caracteres inválidos.");
  if (name.size() > kMaxMenuNameBytes) {
    Refuse("O nome passa de " + std::to_string(kMaxMenuNameBytes) + " caracteres.");
  }
  return name;
}

std::vector<std::pair<std::string, SqlValue>> MenuParameters(const Json& fields) {
  if (!fields.is_object()) Refuse("Os parâmetros do cardápio são inválidos.");
  const std::vector<std::string>& columns = MenuParameterColumns();
  // Unknown keys are checked before missing ones, so a save with both is refused for the unknown
  // key, cut with Utf8Prefix to 63 in the message.
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    if (std::find(columns.begin(), columns.end(), it.key()) == columns.end()) {
      Refuse("Parâmetro desconhecido do cardápio: " + Utf8Prefix(it.key(), 63));
    }
  }
  // Every key must be present even when its value is null; this check precedes every f[...] read
  // below, so each lookup finds its key.
  for (const std::string& column : columns) {
    if (!fields.contains(column)) Refuse("Falta o parâmetro do cardápio: " + column);
  }
  const Json& f = fields;
  // The mode is read first because it decides whether factor, basis and weight are kept and which
  // factor range is allowed.
  const SqlValue mode = CodeOrEmpty(f["energy_mode"], {"situacao", "legado", "ner", "manual"},
                                    "Modo de cálculo da meta de energia inválido.");
  const bool manual =
      std::holds_alternative<std::string>(mode) && std::get<std::string>(mode) == "manual";
  SqlValue factor = PositiveOrEmpty(f["energy_factor"], "Fator energia deve ser maior que zero.");
  SqlValue basis =
      CodeOrEmpty(f["weight_basis"], {"atual", "ideal", "meta"}, "Peso usado inválido.");
  SqlValue weight = PositiveOrEmpty(f["weight_used_kg"], "Peso usado deve ser maior que zero.");
  // The three fields are validated before being dropped, so a manual save with a negative weight
  // is refused rather than cleared.
  if (manual) {
    factor = basis = weight = std::monostate{};
  }
  // A coefficient below 20 is an NER multiplier, never an old-system one.
  if (std::holds_alternative<std::string>(mode) && std::get<std::string>(mode) == "legado" &&
      std::holds_alternative<double>(factor) && std::get<double>(factor) < 20) {
    Refuse("Fator energia do sistema antigo abaixo de 20: use \"NER × fator\".");
  }
  // Together with the check above, 20 splits the two modes: in legado 95 passes and 1.6 is
  // refused, in ner 1.6 passes and 95 is refused. A null factor skips both checks.
  if (std::holds_alternative<std::string>(mode) && std::get<std::string>(mode) == "ner" &&
      std::holds_alternative<double>(factor) && std::get<double>(factor) >= 20) {
    Refuse("Fator (× NER) de 20 ou mais: use \"Fator energia × peso\".");
  }

  std::vector<std::pair<std::string, SqlValue>> out;
  // Pairs are appended in MenuParameterColumns order, one per column.
  out.emplace_back("name", MenuName(f["name"], "Dê um nome ao cardápio."));
  out.emplace_back("atwater", CodeOrEmpty(f["atwater"], {"padrao", "modificado"},
                                          "Fatores de Atwater inválidos."));
  // Atwater is required: CodeOrEmpty lets null through, so null is refused here separately with
  // the same text.
  if (std::holds_alternative<std::monostate>(out.back().second)) {
    Refuse("Fatores de Atwater inválidos.");
  }
  out.emplace_back("meals_per_day", WholeInRange(f["meals_per_day"], 1, 6,
                                                 "Refeições por dia: use de 1 a 6.", false));
  // target_kcal is kept in every mode, manual included.
  out.emplace_back("target_kcal",
                   PositiveOrEmpty(f["target_kcal"], "A meta de energia deve ser maior que zero."));
  out.emplace_back("energy_mode", mode);
  out.emplace_back("energy_factor", factor);
  out.emplace_back("weight_basis", basis);
  out.emplace_back("weight_used_kg", weight);
  out.emplace_back("pathology_id",
                   UuidOrEmpty(f["pathology_id"], "Distribuição calórica alvo inválida."));
  out.emplace_back("requirement_profile_id",
                   UuidOrEmpty(f["requirement_profile_id"], "Exigências nutricionais inválidas."));
  out.emplace_back("custom_distribution", Distribution(f["custom_distribution"]));
  out.emplace_back("protocol",
                   TextOrEmpty(f["protocol"], kMaxProtocolBytes, "Protocolo inválido."));
  out.emplace_back("disease_applied", DiseaseApplied(f["disease_applied"]));
  out.emplace_back("supplement_pcts", SupplementPercentages(f["supplement_pcts"]));
  out.emplace_back("portion_grams",
                   PositiveOrEmpty(f["portion_grams"], "Informe a porção diária em gramas."));
  // Unlike meals_per_day, days may be null.
  out.emplace_back("days",
                   WholeInRange(f["days"], 1, 365, "Número de dias: use de 1 a 365.", true));
  out.emplace_back("water_ml_per_kg",
                   PositiveOrEmpty(f["water_ml_per_kg"], "Fator hídrico deve ser maior que zero."));
  out.emplace_back(
      "water_ml_per_kcal",
      PositiveOrEmpty(f["water_ml_per_kcal"], "ml de água por kcal deve ser maior que zero."));
  out.emplace_back("notes",
                   TextOrEmpty(f["notes"], kMaxNotesBytes, "Orientações ao tutor longas demais."));
  return out;
}

}  // namespace zelvana::core
