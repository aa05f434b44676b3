// The live path against the JSON dispatcher: the same menus give the same
// bits and the same statuses both ways.
#include "dispatch/live.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "zelvana/dispatch.h"
#include "zelvana/nutrients.h"

namespace zelvana::live {
namespace {

using nlohmann::json;

// Runs a call through the JSON dispatcher, records a non-fatal failure when the answer has no
// "ok", and returns its contents as the reference the live path must match.
json Ok(const std::string& name, const json& args) {
  const json answer = json::parse(Call(name, args.dump()));
  EXPECT_TRUE(answer.contains("ok")) << name << ": " << answer.dump();
  return answer["ok"];
}

// Foods that exercise every branch: full composition, no moisture, ash by
// difference (negative, without carbohydrate), non-finite values, fibre
// without its split, and awkward decimals.
json Compositions() {
  // Keyed by food id, the shape loadCompositions takes under "compositions".
  json foods = json::object();
  const auto catalogue = nutrients::Catalogue();
  json full = json::object();
  for (std::size_t n = 0; n < catalogue.size(); ++n) {
    // Every catalogue code gets a value with a repeating decimal; for example, n = 20 gives 0.1·3
    // + 1/3 = 0.6333…, so rounding differences between the paths would show up in the bits.
    full[std::string(catalogue[n].code)] = 0.1 * static_cast<double>(n % 17) + 1.0 / 3;
  }
  foods["full"] = {{"id", "full"}, {"per100g", full}};
  // No "umidade", so this food composes without moisture.
  foods["dry"] = {
      {"id", "dry"},
      {"per100g",
       {{"proteina", 80.7}, {"gordura_total", 9.1}, {"calcio", 1234.5}, {"fibra_total", 3}}}};
  // NaN and Infinity travel as texts, by the boundary's convention, and there is no "carboidrato".
  foods["diff"] = {{"id", "diff"},
                   {"per100g",
                    {{"umidade", 70.3},
                     {"proteina", 21.9},
                     {"gordura_total", 12.2},
                     {"fibra_total", 0.4},
                     {"fosforo", "NaN"},
                     {"sodio", "Infinity"}}}};
  // Carbohydrate with both total and soluble fibre given.
  foods["carb"] = {{"id", "carb"},
                   {"per100g",
                    {{"umidade", 12},
                     {"proteina", 7.3},
                     {"gordura_total", 1.1},
                     {"carboidrato", 77.9},
                     {"fibra_total", 2.2},
                     {"fibra_soluvel", 0.3}}}};
  // A food with no values at all.
  foods["empty"] = {{"id", "empty"}, {"per100g", json::object()}};
  return foods;
}

// Grams per food id, with the Atwater code spelt as the JSON call takes it ("modificado" or
// "padrao").
struct Recipe {
  std::vector<std::pair<std::string, double>> lines;
  std::string atwater;
};

// Compares raw bits, so NaN matches NaN and -0 differs from 0; a json argument converts to double
// at the call.
void ExpectSameBits(double want, double got, const std::string& where) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(want), std::bit_cast<std::uint64_t>(got)) << where;
}

TEST(LivePath, SameNumbersAndStatusesAsTheJsonDispatcher) {
  // Starts from no held compositions, so the slots come from this test's load.
  Ok("dropCompositions", json::object());
  Ok("loadCompositions", {{"compositions", Compositions()}});
  // The cases cover a never-loaded "gone" food, repeated foods, zero grams, an empty recipe, and
  // tiny and huge grams.
  const std::vector<Recipe> recipes = {
      {{{"full", 123.4}, {"dry", 50}, {"diff", 200.25}, {"carb", 33.3}}, "modificado"},
      {{{"full", 10}, {"gone", 5}, {"dry", 0}, {"empty", 20}, {"gone", 1}, {"dry", 7}}, "padrao"},
      {{{"dry", 100}}, "padrao"},
      {{{"gone", 100}}, "modificado"},
      {{}, "modificado"},
      {{{"diff", 1e-3}, {"carb", 1e6}}, "padrao"},
  };
  // In Map enum order, so index m names map m of the answer.
  const char* maps[] = {"totals", "per1000kcal", "dryMatterPercent", "per100gAsFed",
                        "per100gDryMatter"};
  for (const Recipe& r : recipes) {
    json items = json::array();
    for (const auto& [id, grams] : r.lines) {
      items.push_back({{"foodId", id}, {"grams", grams}});
    }
    const json want =
        Ok("composeMenu", {{"patientId", "p"},
                           {"atwater", r.atwater},
                           {"menu", {{"id", "m"}, {"patientId", "p"}, {"items", items}}}});
    SCOPED_TRACE(items.dump());
    const int n = static_cast<int>(r.lines.size());
    // Filled as the interface does: grams first, then slots right after n doubles.
    double* grams = RecipeBuffer(n);
    auto* slots = reinterpret_cast<std::int32_t*>(grams + n);
    for (int i = 0; i < n; ++i) {
      grams[i] = r.lines[i].second;
      slots[i] = CompositionSlot(r.lines[i].first);
    }
    // Every case must take the array path; a kUseJson here would mean a food with extra codes.
    ASSERT_EQ(ComposeRecipe(n, r.atwater == "padrao" ? 1 : 0), kOk);
    // The marks start right after the n slots.
    const auto* marks = reinterpret_cast<const std::uint8_t*>(slots + n);
    const CompositionAnswer& got = LastComposition();
    const double* s = got.numbers;
    ExpectSameBits(want["totalGrams"], s[kTotalGrams], "totalGrams");
    ExpectSameBits(want["energyKcal"], s[kEnergyKcal], "energyKcal");
    ExpectSameBits(want["dryMatterGrams"], s[kDryMatterGrams], "dryMatterGrams");
    // The flags travel as a double and are cast back here.
    const int flags = static_cast<int>(s[kFlags]);
    EXPECT_EQ(want["hasMoisture"].get<bool>(), (flags & kHasMoisture) != 0);
    EXPECT_EQ(want.contains("fiberWithoutSplitGrams"), (flags & kHasFiberGap) != 0);
    if (want.contains("fiberWithoutSplitGrams")) {
      ExpectSameBits(want["fiberWithoutSplitGrams"], s[kFiberWithoutSplitGrams], "fibre gap");
    }
    EXPECT_EQ(want.contains("kcalPer100g"), (flags & kHasDensity) != 0);
    if (want.contains("kcalPer100g")) {
      ExpectSameBits(want["kcalPer100g"], s[kKcalPer100g], "kcalPer100g");
      ExpectSameBits(want["dryMatterShare"], s[kDryMatterShare], "dryMatterShare");
    }
    EXPECT_EQ(want["mineralMatter"]["ok"].get<bool>(), (flags & kAshOk) != 0);
    if (want["mineralMatter"]["ok"].get<bool>()) {
      ExpectSameBits(want["mineralMatter"]["grams"], s[kAshGrams], "ash");
    }
    // Presence must agree position by position, and the count must equal the map's size, so the
    // JSON map holds no key outside the catalogue positions.
    for (int m = 0; m < kMapCount; ++m) {
      const json& map = want[maps[m]];
      int present = 0;
      for (int p = 0; p < menu::kCatalogueSize; ++p) {
        const std::string code(menu::CodeAt(p));
        const bool has = got.present[m * menu::kCatalogueSize + p] != 0;
        EXPECT_EQ(map.contains(code), has) << maps[m] << "." << code;
        present += has ? 1 : 0;
        if (has && map.contains(code)) {
          ExpectSameBits(map[code], s[kScalarCount + m * menu::kCatalogueSize + p],
                         std::string(maps[m]) + "." + code);
        }
      }
      EXPECT_EQ(static_cast<int>(map.size()), present) << maps[m];
    }
    // The lists, rebuilt from the marks as the interface does: each food once,
    // in recipe order.
    auto listed = [&](int bit) {
      json ids = json::array();
      for (int i = 0; i < n; ++i) {
        if ((marks[i] & bit) != 0 &&
            std::find(ids.begin(), ids.end(), r.lines[i].first) == ids.end()) {
          ids.push_back(r.lines[i].first);
        }
      }
      return ids;
    };
    EXPECT_EQ(listed(menu::kLineMissing), want["missingFoods"]);
    EXPECT_EQ(listed(menu::kLineWithoutMoisture), want["foodsWithoutMoisture"]);
    EXPECT_EQ(listed(menu::kLineAshNoData), want["mineralMatter"]["noData"]);
    // The negative and approximate lists are compared only when the ash figure is available.
    if (want["mineralMatter"]["ok"].get<bool>()) {
      EXPECT_EQ(listed(menu::kLineAshNegative), want["mineralMatter"]["negative"]);
      EXPECT_EQ(listed(menu::kLineAshApproximate), want["mineralMatter"]["approximate"]);
    }
  }
}

TEST(LivePath, RefusalsComeAsStatusCodes) {
  Ok("loadCompositions", {{"compositions", Compositions()}});
  double* grams = RecipeBuffer(2);
  auto* slots = reinterpret_cast<std::int32_t*>(grams + 2);
  grams[0] = 10;
  grams[1] = -1;
  slots[0] = slots[1] = CompositionSlot("dry");
  EXPECT_EQ(ComposeRecipe(2, 0), kInvalidGrams);
  EXPECT_EQ(LastComposition().numbers[kBadLine], 1);
  // NaN is refused as well, since it is not finite.
  grams[1] = std::nan("");
  EXPECT_EQ(ComposeRecipe(2, 0), kInvalidGrams);
  // A code outside the catalogue has no place in the arrays: the JSON path.
  Ok("loadCompositions",
     {{"compositions", {{"odd", {{"id", "odd"}, {"per100g", {{"codigo_novo", 1}}}}}}}});
  grams[1] = 5;
  // "odd" carries a code outside the catalogue, so composing must hand over to the JSON path.
  slots[1] = CompositionSlot("odd");
  EXPECT_EQ(ComposeRecipe(2, 0), kUseJson);
  EXPECT_EQ(CompositionSlot("never-loaded"), -1);
  // A dropped food keeps its slot and reads as missing.
  Ok("dropCompositions", {{"ids", {"dry"}}});
  // The dropped food still resolves to a slot, and ComposeRecipe composes it as a missing food
  // rather than refusing.
  slots[1] = CompositionSlot("dry");
  EXPECT_GE(slots[1], 0);
  EXPECT_EQ(ComposeRecipe(2, 0), kOk);
  // Clears the compositions so later tests start clean.
  Ok("dropCompositions", json::object());
}

// ---- adequacy ----

// One check or row number: present both ways with the same bits, or absent
// both ways.
void ExpectSameOptional(const json& record, const char* key, bool present, double got,
                        const std::string& where) {
  // The JSON key and the live bit must agree; bits are compared only when both sides have the
  // number, since a mismatch is already reported.
  EXPECT_EQ(record.contains(key), present) << where << "." << key;
  if (present && record.contains(key)) {
    ExpectSameBits(record[key], got, where + "." + key);
  }
}

// Indexed by the CheckStatus code the live path stores.
const char* const kStatusNames[] = {"adequado",       "abaixo",   "acima",
                                    "sem_referencia", "sem_dado", "sem_exigencia"};

void ExpectSameEvaluation(const json& want, const AdequacyAnswer& got, double day_kcal) {
  const json& checks = want["checks"];
  ASSERT_EQ(static_cast<int>(checks.size()), got.check_count);
  for (int i = 0; i < got.check_count; ++i) {
    const json& c = checks[i];
    const std::string where = c["code"].get<std::string>();
    // Check positions map back to nutrient codes through the catalogue.
    EXPECT_EQ(c["code"], menu::CodeAt(got.check_positions[i]));
    EXPECT_EQ(c["status"], kStatusNames[got.check_status[i]]) << where;
    const double* n = got.check_numbers + i * kCheckNumbers;
    const int f = got.check_flags[i];
    ExpectSameBits(c["valuePer1000kcal"], n[kValue], where);
    ExpectSameOptional(c, "min", f & kHasMin, n[kMin], where);
    ExpectSameOptional(c, "max", f & kHasMax, n[kMax], where);
    ExpectSameOptional(c, "percentOfMin", f & kHasPercentOfMin, n[kPercentOfMin], where);
    EXPECT_EQ(c["meetsTableMinimum"].get<bool>(), (f & kMeetsTableMinimum) != 0) << where;
    ExpectSameOptional(c, "tableMin", f & kHasTableMin, n[kTableMin], where);
    EXPECT_EQ(c.contains("gapPerDay"), (f & (kGapFalta | kGapPassa)) != 0) << where;
    if (c.contains("gapPerDay")) {
      EXPECT_EQ(c["gapPerDay"]["kind"], (f & kGapFalta) ? "falta" : "passa") << where;
      ExpectSameBits(c["gapPerDay"]["amount"], n[kGapAmount], where + ".gap");
    }
  }
  // Keys in ComputeRatios order, the order in which the live path fills `ratios`.
  const auto ratios = menu::ComputeRatios({}, Species::kDog, menu::Stage::kAdult);
  int present = 0;
  for (int r = 0; r < kRatioCount; ++r) {
    const std::string key(ratios[r].key);
    ExpectSameOptional(want["ratios"], key.c_str(), got.ratio_present[r], got.ratios[r], "ratios");
    present += got.ratio_present[r];
  }
  // The present count must equal the JSON size, so no ratio appears on one side only.
  EXPECT_EQ(static_cast<int>(want["ratios"].size()), present);
  // The calcium:phosphorus ratio sits in the slot after the others.
  ExpectSameOptional(want, "calciumPhosphorusRatio", got.ratio_present[kRatioCount],
                     got.ratios[kRatioCount], "");
  (void)day_kcal;
}

void ExpectSameTable(const json& want, const AdequacyAnswer& got, const std::string& text) {
  // In RowNumber order, so k indexes both this list and the row's numbers.
  static const char* const kRowKeys[] = {"minPerDay",     "maxPerDay",        "menuPerDay",
                                         "deficitPerDay", "excessPerDay",     "pct",
                                         "targetPerDay",  "supplementPerDay", "restrictPerDay",
                                         "dmPercent",     "targetDmPercent",  "obesityMinPerDay"};
  const json& rows = want["rows"];
  ASSERT_EQ(static_cast<int>(rows.size()), got.row_count);
  json above = json::array();
  for (int i = 0; i < got.row_count; ++i) {
    const json& row = rows[i];
    const std::string where = row["code"].get<std::string>();
    EXPECT_EQ(row["code"], menu::CodeAt(got.row_positions[i]));
    EXPECT_EQ(row["status"], kStatusNames[got.row_status[i]]) << where;
    const int f = got.row_flags[i];
    EXPECT_EQ(row["hasRequirement"].get<bool>(), (f & kHasRequirement) != 0) << where;
    EXPECT_EQ(row["aboveMax"].get<bool>(), (f & kRowAboveMax) != 0) << where;
    EXPECT_EQ(row["partial"].get<bool>(), (f & kPartial) != 0) << where;
    EXPECT_EQ(row["meetsTableMinimum"].get<bool>(), (f & kRowMeetsTableMinimum) != 0) << where;
    for (int k = 0; k < kRowNumbers; ++k) {
      ExpectSameOptional(row, kRowKeys[k], got.row_present[i * kRowNumbers + k] != 0,
                         got.row_numbers[i * kRowNumbers + k], where);
    }
    // Compared only when the JSON row carries the key.
    if (row.contains("belowObesityMin")) {
      EXPECT_EQ(row["belowObesityMin"].get<bool>(), (f & kBelowObesityMin) != 0) << where;
    }
    // Collects the rows flagged above max, in row order, to compare with the JSON list of codes.
    if (f & kRowAboveMax) above.push_back(row["code"]);
  }
  EXPECT_EQ(want["aboveMaxRows"], above);
  // The live path writes text under exactly this condition, so an empty text must mean that all
  // three are empty.
  const bool texts =
      !want["invalidPercentages"].empty() || !want["warnings"].empty() || want.contains("obesity");
  ASSERT_EQ(texts, !text.empty());
  if (texts) {
    const json t = json::parse(text);
    EXPECT_EQ(t["invalidPercentages"], want["invalidPercentages"]);
    EXPECT_EQ(t["warnings"], want["warnings"]);
    // Compares null when "obesity" is absent on both sides.
    EXPECT_EQ(t.value("obesity", json()), want.value("obesity", json()));
  }
}

TEST(LivePath, AdequacyGivesTheJsonDispatchersNumbersAndStatuses) {
  Ok("dropCompositions", json::object());
  json foods = Compositions();
  // 230 mg of magnesium per 1000 kcal: above the table's 180, below the 280
  // the kidney guideline raises it to ("atende o mínimo").
  foods["mg"] = {
      {"id", "mg"},
      {"per100g", {{"umidade", 70}, {"proteina", 20}, {"gordura_total", 5}, {"magnesio", 25.875}}}};
  // The "mg" food composes at 3.5·20 + 8.5·5 = 112.5 kcal per 100 g with modified factors, so
  // 25.875 mg gives 25.875 / 112.5 × 1000 = 230 mg per 1000 kcal.
  Ok("loadCompositions", {{"compositions", foods}});
  // Includes a zinc max below its min, an empty bound object and an unknown code, which must come
  // back in unknownNutrients.
  const json table = {{"id", "fediaf"},
                      {"name", "Cão adulto"},
                      {"per1000kcal",
                       {{"proteina", {{"min", 45}}},
                        {"calcio", {{"min", 1250}, {"max", 6250}}},
                        {"fosforo", {{"min", 1000}, {"max", 4000}}},
                        {"sodio", {{"min", 200}}},
                        {"magnesio", {{"min", 180}}},
                        {"zinco", {{"min", 18}, {"max", 0.5}}},
                        {"omega6_la", {{"min", 3.3}}},
                        {"omega6_aa", json::object()},
                        {"ag_linoleico", {{"min", 1}}},
                        {"fibra_total", {{"max", 0.01}}}}},
                      {"unknownNutrients", {"codigo_velho"}}};
  // The merged profile and its changes feed two of the settings below.
  const json merged = Ok("mergeGuidelines", {{"patientId", "p"},
                                             {"species", "cao"},
                                             {"table", table},
                                             {"diseases", {"cao_drc_2", "cao_cardio_leve"}},
                                             {"applied", "all"}});
  struct Setting {
    json load;  // table, changes and the nutrient table's settings
    double day_kcal;
  };
  // Three settings: the plain table; the merged table with percentages, partial and obesity; and
  // the merged table with a dry-matter fibre percentage.
  const std::vector<Setting> settings = {
      {{{"table", table}}, 1200},
      {{{"table", merged["profile"]},
        {"changes", merged["changes"]},
        {"percentages",
         {{"all", 10},
          {"groups", {{"minerais", 25}}},
          {"nutrients", {{"calcio", 900}, {"sodio", 6000}}}}},
        {"partial", {"fosforo"}},
        {"obesity", {{"factor", 95}, {"referenceKcal", 534.2242589308316}}}},
       987.65},
      {{{"table", merged["profile"]},
        {"changes", merged["changes"]},
        {"percentages", {{"fiberDryMatter", 5}}}},
       1500},
  };
  const std::vector<std::vector<std::pair<std::string, double>>> recipes = {
      {{"full", 123.4}, {"dry", 50}, {"diff", 200.25}, {"carb", 33.3}},
      {{"full", 10}, {"gone", 5}, {"empty", 20}},
      {{"dry", 100}},
      {{"carb", 250}, {"full", 3}},
      {{"full", 30}, {"full", 30}, {"carb", 1e6}},
      {{"mg", 100}},
  };
  // Tables built and tables refused; the end requires at least 8 built and 1 refused, so both
  // outcomes are exercised.
  int tables = 0, refused = 0;
  std::set<std::string> seen;  // statuses and marks the cases reach
  for (const Setting& setting : settings) {
    // Loaded once per setting; each recipe afterwards only recomposes, as on a keystroke.
    ASSERT_EQ(LoadAdequacy(setting.load.dump()), 0) << AdequacyText();
    const json loaded = json::parse(AdequacyText())["ok"];
    EXPECT_EQ(loaded["unknownNutrients"], json({"codigo_velho"}));
    for (const auto& lines : recipes) {
      json items = json::array();
      for (const auto& [id, grams] : lines) items.push_back({{"foodId", id}, {"grams", grams}});
      SCOPED_TRACE(setting.load.dump() + " " + items.dump());
      // No atwater is given, while ComposeRecipe below passes 0, so the bits match only if the
      // JSON default is the modified factors.
      const json composition =
          Ok("composeMenu",
             {{"patientId", "p"}, {"menu", {{"id", "m"}, {"patientId", "p"}, {"items", items}}}});
      json evaluate = {{"composition", composition},
                       {"table", setting.load["table"]},
                       {"dayKcal", setting.day_kcal}};
      if (setting.load.contains("changes")) evaluate["changes"] = setting.load["changes"];
      const json evaluation = Ok("evaluateMenu", evaluate);
      json args = {
          {"evaluation", evaluation}, {"composition", composition}, {"dayKcal", setting.day_kcal}};
      for (const char* key : {"percentages", "partial", "obesity"}) {
        if (setting.load.contains(key)) args[key] = setting.load[key];
      }
      // Called directly rather than through Ok, because some settings are expected to be refused.
      const json table_answer = json::parse(Call("nutrientTable", args.dump()));

      const int n = static_cast<int>(lines.size());
      double* grams = RecipeBuffer(n);
      auto* slots = reinterpret_cast<std::int32_t*>(grams + n);
      for (int i = 0; i < n; ++i) {
        grams[i] = lines[i].second;
        slots[i] = CompositionSlot(lines[i].first);
      }
      // The live side recomposes the same lines from slots, then evaluates with the table asked
      // for.
      ASSERT_EQ(ComposeRecipe(n, 0), kOk);
      const int status = EvaluateComposed(setting.day_kcal, 1);
      ExpectSameEvaluation(evaluation, LastAdequacy(), setting.day_kcal);
      for (const json& c : evaluation["checks"]) {
        seen.insert(c["status"].get<std::string>());
        if (c["meetsTableMinimum"].get<bool>()) seen.insert("meetsTableMinimum");
      }
      // A JSON refusal must show up as kTableRefused, with the evaluation still compared above.
      if (table_answer.contains("error")) {
        EXPECT_EQ(status, kTableRefused) << table_answer.dump();
        ++refused;
        continue;
      }
      ASSERT_EQ(status, kAdequacyOk);
      ExpectSameTable(table_answer["ok"], LastAdequacy(), AdequacyText());
      ++tables;
      if (!table_answer["ok"]["aboveMaxRows"].empty()) seen.insert("aboveMaxRow");
      if (!table_answer["ok"]["invalidPercentages"].empty()) seen.insert("invalidPercentage");
    }
  }
  EXPECT_GE(tables, 8);
  EXPECT_GE(refused, 1);
  // Each status and mark must be reached by some case, so the settings and recipes keep covering
  // every branch.
  for (const char* mark : {"adequado", "abaixo", "acima", "sem_dado", "sem_referencia",
                           "meetsTableMinimum", "aboveMaxRow", "invalidPercentage"}) {
    EXPECT_TRUE(seen.count(mark) != 0) << mark;
  }
}

TEST(LivePath, AdequacyRefusals) {
  Ok("loadCompositions", {{"compositions", Compositions()}});
  // An unknown change code fails the load with the dispatcher's message.
  EXPECT_EQ(
      LoadAdequacy(R"({"table": {"id": "t", "per1000kcal": {}}, "changes": [{"code": "xyz"}]})"),
      -1);
  EXPECT_EQ(json::parse(AdequacyText())["error"]["message"], "Nutriente desconhecido: xyz");
  // "dayKcal" is not a load key, so the load is refused, which also clears `loaded`.
  EXPECT_EQ(LoadAdequacy(R"({"table": {"id": "t"}, "dayKcal": 1})"), -1);
  // Nothing loaded: no evaluation.
  double* grams = RecipeBuffer(1);
  // A one-line recipe of 10 g of "full", with its slot placed right after the single double.
  grams[0] = 10;
  reinterpret_cast<std::int32_t*>(grams + 1)[0] = CompositionSlot("full");
  ASSERT_EQ(ComposeRecipe(1, 0), kOk);
  // The composition exists, but no load has succeeded.
  EXPECT_EQ(EvaluateComposed(1000, 1), kNoAdequacy);
  ASSERT_EQ(LoadAdequacy(R"({"table": {"id": "t", "per1000kcal": {"proteina": {"min": 45}}}})"), 0);
  // A refused recipe leaves no composition to evaluate.
  grams[0] = -1;
  // The refused recipe clears the composition from the successful compose just before it.
  EXPECT_EQ(ComposeRecipe(1, 0), kInvalidGrams);
  EXPECT_EQ(EvaluateComposed(1000, 1), kNoAdequacy);
  grams[0] = 10;
  ASSERT_EQ(ComposeRecipe(1, 0), kOk);
  EXPECT_EQ(EvaluateComposed(1000, 1), kAdequacyOk);
  // The table names only proteina, so the evaluation has one check.
  EXPECT_EQ(LastAdequacy().check_count, 1);
  // A day without energy: the nutrient table refuses, the evaluation stands.
  EXPECT_EQ(EvaluateComposed(0, 1), kTableRefused);
  // The check from the evaluation is kept even though the table part was refused.
  EXPECT_EQ(LastAdequacy().check_count, 1);
  EXPECT_EQ(EvaluateComposed(0, 0), kAdequacyOk);
  // Without the table, row_count marks that none was asked for.
  EXPECT_EQ(LastAdequacy().row_count, -1);
}

TEST(LivePath, SearchAnswersWithEntryPositions) {
  json foods = json::array();
  foods.push_back({{"id", "a"}, {"name", "FRANGO, PEITO, COZIDO"}, {"kind", "alimento"}});
  foods.push_back({{"id", "b"}, {"name", "ARROZ, BRANCO"}, {"kind", "alimento"}});
  foods.push_back({{"id", "c"}, {"name", "Frango cozido desfiado"}, {"kind", "alimento"}});
  // Three foods, two of which should match "frango coz".
  Ok("loadFoodIndex", {{"indexId", "live"}, {"foods", foods}});
  const json args = {{"indexId", "live"}, {"query", "frango coz"}};
  const json want = Ok("searchFoods", args);
  ASSERT_EQ(SearchFoods(args.dump()), 0);
  const SearchAnswer& got = LastSearch();
  // The id column maps the live path's entry positions back to food ids.
  const json ids = Ok("foodIndexColumns", {{"indexId", "live"}})["id"];
  ASSERT_EQ(got.count, static_cast<int>(want.size()));
  for (int i = 0; i < got.count; ++i) {
    EXPECT_EQ(ids[got.entries[i]], want[i]["id"]);
    EXPECT_EQ(got.scores[i], want[i]["score"]);
    EXPECT_EQ(got.flags[i] != 0, want[i]["approximate"].get<bool>());
  }
  // An unknown index fails, and the error text comes from the dispatcher.
  EXPECT_EQ(SearchFoods(R"({"indexId":"nenhum","query":"x"})"), -1);
  EXPECT_EQ(json::parse(LastSearchError())["error"]["message"],
            "Índice de alimentos não carregado: nenhum");
  // A misspelt key is refused as undeclared.
  EXPECT_EQ(SearchFoods(R"({"indexId":"live","qeury":"x"})"), -1);
  EXPECT_EQ(json::parse(LastSearchError())["error"]["message"], "Argumento desconhecido: qeury");
  Ok("dropFoodIndex", {{"indexId", "live"}});
}

}  // namespace
}  // namespace zelvana::live
