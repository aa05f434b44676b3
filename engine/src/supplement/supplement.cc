/*
 * Implements the calculations behind supplementation. These are the ideal amino-acid balance
 * scaled from lysine proportions, a protein check, and a solver for how many grams of a food bring
 * a nutrient to a target per 1000 kcal, alone or for several targets at once. It also spreads a
 * gram change over menu lines and rounds and reads doses typed in Brazilian number format. The
 * anonymous-namespace helpers (powers of ten, decimal exponent, strict decimal parsing, thousands
 * grouping) serve RoundDose, ReadDose and ReadPercentage. Bad numeric input to the solvers and the
 * balance throws CalculationInputError, while unreadable text gives an empty value or a reading
 * marked invalid.
 */
#include "zelvana/supplement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "zelvana/errors.h"
#include "zelvana/numerics.h"

namespace zelvana::supplement {
namespace {

struct Proportion {
  std::string_view code;
  double dog;
  double cat;
};

// Percent of lysine, in display order.
constexpr std::array<Proportion, 10> kProportions = {{
    {"lisina", 100, 100},
    {"metionina_cistina", 64, 100},
    {"triptofano", 22, 19},
    {"arginina", 71, 112},
    {"isoleucina", 57, 63},
    {"leucina", 100, 150},
    {"valina", 75, 75},
    {"treonina", 67, 87},
    {"histidina", 29, 38},
    {"fenilalanina_tirosina", 100, 122},
}};

// When a combined code has no value of its own, the sum of its two parts stands in for it, but
// only if both parts are present.
struct CompositeParts {
  std::string_view code;
  std::string_view first;
  std::string_view second;
};
constexpr std::array<CompositeParts, 2> kComposites = {{
    {"metionina_cistina", "metionina", "cistina"},
    {"fenilalanina_tirosina", "fenilalanina", "tirosina"},
}};

// 10^k for k >= 0, exact while 10^k fits a double exactly (k <= 22).
double PowerOfTen(int k) {
  // Beyond 10^22 the result falls back to std::pow.
  if (k > 22) {
    return std::pow(10.0, k);
  }
  double p = 1;
  for (int i = 0; i < k; ++i) {
    p *= 10;
  }
  return p;
}

// ⌊log10 v⌋ for v > 0, by comparing with exact powers of ten.
int FloorLog10(double v) {
  int e = 0;
  if (v >= 1) {
    // For example, 999 stops at e = 2 because 999 < 10^3. The loop bounds 308 and −330 cover the
    // range of a double.
    while (e < 308 && v >= PowerOfTen(e + 1)) {
      ++e;
    }
    return e;
  }
  // v < 1: the largest e < 0 with v × 10^(−e) >= 1.
  e = -1;
  // For example, 0.05: with e = −1, 0.05 × 10 = 0.5 < 1, so e becomes −2, and 0.05 × 100 = 5 stops
  // the loop.
  while (e > -330 && v * PowerOfTen(-e) < 1) {
    --e;
  }
  return e;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Strict decimal text (digits with an optional point and digits) to a number.
std::optional<double> ParsePlain(const std::string& text) {
  if (text.empty() || text == ".") {
    return std::nullopt;
  }
  int points = 0;
  for (char c : text) {
    if (c == '.') {
      ++points;
    } else if (!IsDigit(c)) {
      return std::nullopt;
    }
  }
  if (points > 1) {
    return std::nullopt;
  }
  // The character check lets "5." and ".5" through, and strtod reads them as 5 and 0.5. isfinite
  // rejects digit strings too long for a double.
  const double value = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// 1 to 3 digits followed by groups of a point and 3 digits.
bool ThousandsForm(std::string_view s) {
  const std::size_t first = s.find('.');
  // For example, "1.234.567" passes, while "1234.567" fails because its first point is after four
  // digits, and "12.34" fails because its last group is short.
  if (first == std::string_view::npos || first == 0 || first > 3) {
    return false;
  }
  for (std::size_t i = 0; i < first; ++i) {
    if (!IsDigit(s[i])) return false;
  }
  std::size_t i = first;
  while (i < s.size()) {
    if (s[i] != '.' || i + 4 > s.size()) return false;
    for (std::size_t j = i + 1; j < i + 4; ++j) {
      if (!IsDigit(s[j])) return false;
    }
    i += 4;
  }
  return true;
}

std::string WithoutPoints(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != '.') out += c;
  }
  return out;
}

}  // namespace

// ---- amino acids ----

Balance IdealProteinBalance(std::string_view species, const menu::NutrientValues& per_day) {
  const bool dog = species == "cao";
  // Only the codes "cao" and "gato" are accepted.
  if (!dog && species != "gato") {
    throw CalculationInputError("Proporção ideal de aminoácidos: só para cães e gatos.");
  }
  Balance balance;
  balance.species = std::string(species);
  for (const Proportion& p : kProportions) {
    BalanceRow row;
    row.code = p.code;
    row.proportion = dog ? p.dog : p.cat;
    row.current = per_day.Get(p.code);
    if (!row.current) {
      for (const CompositeParts& c : kComposites) {
        if (c.code != p.code) continue;
        const auto a = per_day.Get(c.first);
        const auto b = per_day.Get(c.second);
        if (a && b) row.current = *a + *b;
      }
    }
    if (!row.current) {
      balance.missing.push_back(p.code);
    }
    balance.rows.push_back(row);
  }
  // With any amino acid missing, the balance has rows but no lysine_final or supplements, and
  // BuildFormula then ignores it.
  if (!balance.missing.empty()) {
    return balance;
  }
  double lysine_final = 0;
  int limiting = -1;
  // Each amino acid implies a lysine amount at its ideal proportion, and the largest wins, so
  // every other acid is topped up and none is reduced. For example, for a dog with lysine 1000 and
  // leucine 1500 (proportion 100), lysine_final is 1500 and lysine needs 500 more. Ties keep the
  // first row as limiting.
  for (std::size_t i = 0; i < balance.rows.size(); ++i) {
    const BalanceRow& row = balance.rows[i];
    const double equivalent = *row.current / (row.proportion / 100);
    if (limiting < 0 || equivalent > lysine_final) {
      lysine_final = equivalent;
      limiting = static_cast<int>(i);
    }
  }
  balance.lysine_final = lysine_final;
  for (std::size_t i = 0; i < balance.rows.size(); ++i) {
    BalanceRow& row = balance.rows[i];
    row.limiting = static_cast<int>(i) == limiting;
    row.final_amount = lysine_final * row.proportion / 100;
    // The supplement is never negative, and the limiting row gets 0.
    row.supplement = std::max(0.0, *row.final_amount - *row.current);
  }
  return balance;
}

// True for the ten balance codes and also for the parts of the composites, so rows such as
// "metionina" are treated as covered too.
bool CoveredByBalance(std::string_view code) {
  for (const Proportion& p : kProportions) {
    if (p.code == code) return true;
  }
  for (const CompositeParts& c : kComposites) {
    if (c.first == code || c.second == code) return true;
  }
  return false;
}

std::optional<ProteinCheck> CheckProtein(std::string_view species, double protein_pct) {
  // The minimum is 23 % protein for dogs and 25 % for cats, and "near" means less than 3 points
  // above it; for example, a dog at 25 % is near but not low.
  double min = 0;
  if (species == "cao") {
    min = 23;
  } else if (species == "gato") {
    min = 25;
  } else {
    return std::nullopt;
  }
  ProteinCheck check;
  check.min = min;
  check.low = protein_pct < min;
  check.near = !check.low && protein_pct < min + 3;
  return check;
}

// ---- the solver ----

SolverResult Solve(const SolverInput& in) {
  // Adding x grams of a food with v per 100 g and k kcal per 100 g gives (total + x·v/100)·1000 /
  // (energy + x·k/100) = t. Solving gives x = (t·energy/1000 − total)/p, with p = v/100 −
  // t·k/100000, so p > 0 means the food is richer in the nutrient than the target per kcal. For
  // example, total 50, energy 500, t 120, v 30, k 100 gives p = 0.18 and x ≈ 55.6 g.
  const double t = in.target;
  if (!(t > 0) || !std::isfinite(t)) {
    throw CalculationInputError("Informe o valor desejado por 1.000 kcal.");
  }
  // Without energy every value per 1000 kcal is 0, and step 6 would answer a
  // removal of the whole nutrient as a success.
  if (!(in.energy_kcal > 0) || !std::isfinite(in.energy_kcal)) {
    throw CalculationInputError("O cardápio não tem energia.");
  }
  SolverResult r;
  if (!in.food_value) {
    r.reason = "sem_dado";
    r.message = "Este alimento não tem dado desse nutriente.";
    return r;
  }
  const double total = in.total;
  const double energy = in.energy_kcal;
  const double v = *in.food_value;
  const double k = in.food_kcal;
  const double m = total * 1000 / energy;
  const double p = v / 100 - t * k / 100000;
  const auto finish = [&](double x) {
    r.ok = true;
    r.add_grams = x;
    const double e = energy + x * k / 100;
    r.result_per_1000kcal = e > 0 ? (total + x * v / 100) * 1000 / e : 0;
    return r;
  };
  // At or above the target, a removal (a negative x) is proposed only when the food is in the
  // menu, the menu exceeds the target by more than 0.5 % and the food is richer than the target.
  // The removal must also fit within the grams present, with a tiny tolerance.
  if (m >= t) {
    if (in.grams_in_menu > 0 && m > t * 1.005 && p > 0) {
      const double x = (t * energy / 1000 - total) / p;
      if (-x <= in.grams_in_menu + 0.000000001) {
        return finish(x);
      }
      r.reason = "impossivel";
      r.message =
          "Mesmo tirando todo este alimento, o cardápio continua acima: o nutriente vem de outros "
          "alimentos.";
      return r;
    }
    r.reason = "ja_atingido";
    r.message = "O cardápio já chega a esse valor.";
    return r;
  }
  // Below the target, a food no richer than the target per kcal can never raise the value to it.
  if (p <= 0) {
    r.reason = "impossivel";
    r.message =
        "Este alimento não tem o nutriente em quantidade suficiente para a energia que traz: "
        "escolha outro.";
    return r;
  }
  return finish((t * energy / 1000 - total) / p);
}

// A positive delta goes entirely onto the first line, or onto a new line if there are none. A
// removal takes grams from the lines in order and never drives a line below zero. For example,
// lines [30, 10] with −35 become [0, 5], while −50 gives [0, 0] with a shortfall of 10.
Spread SpreadChange(const std::vector<double>& lines, double delta) {
  Spread s;
  s.lines = lines;
  if (!std::isfinite(delta)) {
    throw CalculationInputError("Informe os gramas.");
  }
  if (delta >= 0) {
    if (s.lines.empty()) {
      s.lines.push_back(delta);
    } else {
      s.lines[0] += delta;
    }
    s.applied = delta;
    return s;
  }
  double remaining = -delta;
  for (double& grams : s.lines) {
    if (remaining <= 0) break;
    const double take = std::min(std::max(grams, 0.0), remaining);
    grams -= take;
    remaining -= take;
    s.applied -= take;
  }
  // Rounding crumbs of a removal that fits are not a shortfall.
  s.shortfall = remaining > 0.000000001 ? remaining : 0;
  return s;
}

// Uses the largest successful single addition, so every target reachable on its own is reached,
// then re-evaluates each target at that common amount. Status is checked in a fixed order: above
// maximum first, then below (with a relative tolerance of 10⁻⁶), then "atingido" if its own solve
// succeeded, else "ja_atingido". Both of the last two count as reached.
MultiResult SolveMulti(const menu::NutrientValues& totals, double energy_kcal,
                       const menu::NutrientValues& food, double food_kcal,
                       const std::vector<Target>& targets) {
  std::vector<SolverResult> singles;
  MultiResult out;
  for (const Target& target : targets) {
    SolverInput in;
    in.total = totals.Get(target.code).value_or(0);
    in.energy_kcal = energy_kcal;
    in.food_value = food.Get(target.code);
    in.food_kcal = food_kcal;
    in.target = target.target;
    singles.push_back(Solve(in));
    if (singles.back().ok) {
      out.add_grams = std::max(out.add_grams, singles.back().add_grams);
    }
  }
  const double x = out.add_grams;
  out.added_kcal = x * food_kcal / 100;
  const double e = energy_kcal + out.added_kcal;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const Target& target = targets[i];
    MultiRow row;
    row.code = target.code;
    row.target = target.target;
    row.max = target.max;
    const double total = totals.Get(target.code).value_or(0);
    // When there is at least one target, Solve has already thrown for a non-positive energy.
    row.before = total * 1000 / energy_kcal;
    const auto v = food.Get(target.code);
    if (!v) {
      row.status = "sem_dado";
    } else {
      const double after = e > 0 ? (total + x * *v / 100) * 1000 / e : 0;
      row.after = after;
      if (target.max && after > *target.max) {
        row.status = "acima_maximo";
      } else if (after < target.target * (1 - 0.000001)) {
        row.status = "abaixo";
      } else if (singles[i].ok) {
        row.status = "atingido";
      } else {
        row.status = "ja_atingido";
      }
    }
    if (row.status == "atingido" || row.status == "ja_atingido") {
      ++out.reached;
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

// ---- doses and typed values ----

double RoundDose(double value) {
  if (!(value > 0) || !std::isfinite(value)) {
    return 0;
  }
  const int k = std::max(0, 2 - FloorLog10(value));
  const double n = PowerOfTen(k);
  return js::MathRound(value * n) / n;
}

// Spaces and tabs are dropped, then at most 12 characters of digits, points and commas are
// allowed. With a comma there must be exactly one, the decimals hold no point and the whole part
// is plain or grouped in thousands. Without a comma, no point means an integer, one point a
// decimal, and several points must form thousands groups. For example, "1.234,5" reads 1234.5 and
// "1.2.3" is invalid.
DoseReading ReadDose(std::string_view text) {
  DoseReading r;
  std::string s;
  for (char c : text) {
    if (c != ' ' && c != '\t') s += c;
  }
  if (s.empty()) {
    r.how = "vazio";
    return r;
  }
  const auto invalid = [&] {
    r.how = "invalido";
    r.value.reset();
    r.message = "Dose inválida: use só algarismos e vírgula para os decimais (até 12 caracteres).";
    return r;
  };
  if (s.size() > 12) return invalid();
  for (char c : s) {
    if (!IsDigit(c) && c != '.' && c != ',') return invalid();
  }
  const std::size_t comma = s.find(',');
  std::string plain;
  if (comma != std::string::npos) {
    if (s.find(',', comma + 1) != std::string::npos) return invalid();
    const std::string_view whole = std::string_view(s).substr(0, comma);
    const std::string_view decimals = std::string_view(s).substr(comma + 1);
    if (decimals.find('.') != std::string_view::npos) return invalid();
    if (whole.find('.') != std::string_view::npos && !ThousandsForm(whole)) return invalid();
    plain = WithoutPoints(whole) + "." + std::string(decimals);
    // A lone "," leaves only the point and is invalid.
    if (plain == ".") return invalid();
    r.how = "virgula_decimal";
  } else {
    const std::size_t points = std::count(s.begin(), s.end(), '.');
    if (points == 0) {
      plain = s;
      r.how = "inteiro";
    } else if (points == 1) {
      plain = s;
      r.how = "ponto_decimal";
      // "1.000" could also mean a thousand; "0.500" cannot.
      if (ThousandsForm(s) && s[0] != '0') {
        r.ambiguous = true;
        r.alternative = ParsePlain(WithoutPoints(s));
      }
    } else {
      if (!ThousandsForm(s)) return invalid();
      plain = WithoutPoints(s);
      r.how = "pontos_de_milhar";
    }
  }
  r.value = ParsePlain(plain);
  if (!r.value) return invalid();
  // Integer readings carry no message; every other reading echoes the value read.
  if (r.how != "inteiro") {
    r.message = "Lido como " + js::CommaNumber(*r.value) + ".";
    if (r.ambiguous && r.alternative) {
      r.message += " Para " + js::NumberToString(*r.alternative) + ", digite sem o ponto.";
    }
  }
  return r;
}

// Accepts a leading Unicode minus, "+" or "-". Thousands points are dropped only when the whole
// part has the grouping shape, and the first comma then becomes the decimal point. For example,
// "-12,5" gives −12.5 and "12.5" stays 12.5, but "1.250" gives 1250, unlike ReadDose. ParsePlain
// rejects anything else left over, such as a second comma.
std::optional<double> ReadPercentage(std::string_view text) {
  std::string s;
  for (char c : text) {
    if (c != ' ' && c != '\t') s += c;
  }
  double sign = 1;
  static constexpr std::string_view kMinusSign = "\xE2\x88\x92";  // U+2212
  if (s.starts_with(kMinusSign)) {
    sign = -1;
    s.erase(0, kMinusSign.size());
  } else if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    sign = s[0] == '-' ? -1 : 1;
    s.erase(0, 1);
  }
  // Brazilian entry: thousands points dropped, the comma a decimal mark, a
  // point alone also a decimal mark.
  const std::size_t comma = s.find(',');
  const std::string_view whole = std::string_view(s).substr(0, comma);
  if (whole.find('.') != std::string_view::npos && ThousandsForm(whole)) {
    s = WithoutPoints(whole) + (comma == std::string::npos ? "" : s.substr(comma));
  }
  const std::size_t first_comma = s.find(',');
  if (first_comma != std::string::npos) {
    s[first_comma] = '.';
  }
  const auto value = ParsePlain(s);
  if (!value) return std::nullopt;
  return sign * *value;
}

}  // namespace zelvana::supplement
