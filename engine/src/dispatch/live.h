// The live path of the menu editor and the food search: what runs on every
// keystroke, without building or parsing JSON for the answer. The recipe
// arrives as arrays (grams and composition slots) in a buffer the engine owns;
// the answer is written into fixed arrays that the interface reads through
// typed views (catalogue-ordered), with the few statuses as small codes. The
// JSON dispatcher stays the documented way to call every function: the
// interface facade (app/src/calc) chooses the path and gives both answers the
// same shape.
#ifndef ZELVANA_DISPATCH_LIVE_H_
#define ZELVANA_DISPATCH_LIVE_H_

#include <cstdint>
#include <string_view>

#include "zelvana/menu.h"

namespace zelvana::live {

// ---- menu composition ----

// The per-nutrient maps of a composition, in this order, each kCatalogueSize
// long in `numbers` (after the scalars) and in `present`.
enum Map { kTotals, kPer1000kcal, kDryMatterPercent, kPer100gAsFed, kPer100gDryMatter, kMapCount };

// Scalars at the head of `numbers`.
enum Scalar {
  kTotalGrams,
  kEnergyKcal,
  kDryMatterGrams,
  kFiberWithoutSplitGrams,  // when kHasFiberGap
  kKcalPer100g,             // when kHasDensity (also gives dryMatterShare)
  kDryMatterShare,
  kAshGrams,  // when kAshOk
  kFlags,
  kBadLine,  // status kInvalidGrams: the line
  kScalarCount = 16,
};

enum Flag {
  kHasMoisture = 1,
  kHasFiberGap = 2,
  kHasDensity = 4,
  kAshOk = 8,
};

enum Status {
  kOk = 0,
  kInvalidGrams = 1,  // a line's grams are not a finite number >= 0 (numbers[kBadLine])
  kUseJson = 2,       // a food carries codes outside the catalogue: compose through JSON
};

struct CompositionAnswer {
  double numbers[kScalarCount + kMapCount * menu::kCatalogueSize];
  std::uint8_t present[kMapCount * menu::kCatalogueSize];
};

// The recipe buffer for `lines` lines: grams (double[lines]) at the start,
// then slots (int32[lines]), then one mark byte per line (menu::LineMark),
// written by ComposeRecipe. Valid until the next call with more lines.
double* RecipeBuffer(int lines);

// Composes the recipe in the buffer against the held compositions; a slot
// that is negative or holds no food is a missing food. Atwater: 0 modificado,
// 1 padrao. Writes the answer and the marks; returns a Status.
int ComposeRecipe(int lines, int atwater);

const CompositionAnswer& LastComposition();

// Slot of a food id in the held compositions (-1 when never loaded).
int CompositionSlot(std::string_view food_id);

// Fills an answer from a composition (shared with the tests).
void WriteComposition(const menu::MenuComposition& c, CompositionAnswer& out);

// ---- food search ----

// Search hits of the last SearchFoods call, in order: entry positions in the
// index (as listed by foodIndexColumns), scores and flags (1 approximate).
struct SearchAnswer {
  int count = 0;
  const std::int32_t* entries = nullptr;
  const std::int32_t* scores = nullptr;
  const std::uint8_t* flags = nullptr;
};

// Runs searchFoods with its JSON arguments (small: the query and filters) and
// keeps the hits compactly. Returns 0, or -1 after a failure, whose answer
// JSON (as the dispatcher's) LastSearchError gives.
int SearchFoods(std::string_view args_json);
const SearchAnswer& LastSearch();
const char* LastSearchError();

// ---- adequacy: evaluation and nutrient table of the composed recipe ----

// What stays while the recipe changes is loaded once, as JSON: {table,
// changes?} (evaluateMenu's) and the nutrient table's {percentages?,
// partial?, obesity?}. Per keystroke only the recipe goes in (ComposeRecipe),
// then EvaluateComposed judges that composition.
//
// Returns 0, or -1 after a failure; AdequacyText() then gives the
// dispatcher's error answer, and after a success {"ok": {profileId,
// unknownNutrients, ratioKeys, groups}} (groups: the evaluation group of each
// catalogue position).
int LoadAdequacy(std::string_view args_json);
const char* AdequacyText();

// Status codes of checks and rows.
enum CheckStatus { kAdequado, kAbaixo, kAcima, kSemReferencia, kSemDado, kSemExigencia };

// Per check, in `check_numbers` (stride kCheckNumbers), each present when its
// bit of `check_flags` is set (kValue always).
enum CheckNumber { kValue, kMin, kMax, kPercentOfMin, kTableMin, kGapAmount, kCheckNumbers };
enum CheckFlag {
  kHasMin = 1,
  kHasMax = 2,
  kHasPercentOfMin = 4,
  kMeetsTableMinimum = 8,
  kHasTableMin = 16,
  kGapFalta = 32,
  kGapPassa = 64,
};

// Per row, in `row_numbers` (stride kRowNumbers), each present when its byte
// of `row_present` is 1.
enum RowNumber {
  kMinPerDay,
  kMaxPerDay,
  kMenuPerDay,
  kDeficitPerDay,
  kExcessPerDay,
  kPct,
  kTargetPerDay,
  kSupplementPerDay,
  kRestrictPerDay,
  kDmPercent,
  kTargetDmPercent,
  kObesityMinPerDay,
  kRowNumbers,
};
enum RowFlag {
  kHasRequirement = 1,
  kRowAboveMax = 2,
  kPartial = 4,
  kRowMeetsTableMinimum = 8,
  kBelowObesityMin = 16,
};

inline constexpr int kRatioCount = 5;

// Doubles first, then 32-bit integers, then bytes: no padding, so the
// interface finds each array at an offset that depends only on the catalogue
// size (diet.ts computes the same offsets).
struct AdequacyAnswer {
  // ratios in ComputeRatios order, then the calcium:phosphorus ratio.
  double ratios[kRatioCount + 1];
  double check_numbers[menu::kCatalogueSize * kCheckNumbers];
  double row_numbers[menu::kCatalogueSize * kRowNumbers];
  std::int32_t check_count = 0;
  std::int32_t row_count = 0;  // -1: no table asked
  std::int32_t check_positions[menu::kCatalogueSize];
  std::int32_t row_positions[menu::kCatalogueSize];
  std::uint8_t ratio_present[kRatioCount + 1];
  std::uint8_t check_status[menu::kCatalogueSize];
  std::uint8_t check_flags[menu::kCatalogueSize];
  std::uint8_t row_status[menu::kCatalogueSize];
  std::uint8_t row_flags[menu::kCatalogueSize];
  std::uint8_t row_present[menu::kCatalogueSize * kRowNumbers];
};

enum AdequacyStatus {
  kAdequacyOk = 0,
  kNoAdequacy = 3,    // nothing loaded, or no composition since the load
  kTableRefused = 4,  // the nutrient table refused (the JSON call words why)
};

// Evaluates the last composition of ComposeRecipe against the loaded table;
// `day_kcal` gives the checks their per-day gaps (when > 0) and, with
// `with_table`, the nutrient table of that day. Texts only where the table
// has them: AdequacyText() is then {"invalidPercentages", "warnings",
// "obesity"?} as the JSON call words them, or "" when all are empty.
int EvaluateComposed(double day_kcal, int with_table);
const AdequacyAnswer& LastAdequacy();

}  // namespace zelvana::live

#endif  // ZELVANA_DISPATCH_LIVE_H_
