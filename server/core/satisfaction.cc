// satisfaction_pending and satisfaction_submit: the monthly question of the
// frame, stored in the internal table satisfaction_responses.
#include "core/satisfaction.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/ids.h"
#include "core/instants.h"
#include "core/procedures.h"
#include "core/text.h"

namespace zelvana::core {
namespace {

constexpr size_t kMaxAnswerCharacters = 2000;

std::chrono::year_month MonthOf(Day day) {
  const std::chrono::year_month_day ymd{day};
  return {ymd.year(), ymd.month()};
}

// Counts code points by skipping UTF-8 continuation bytes (those of the form 10xxxxxx). "ação" is
// six bytes and counts as four.
size_t CharacterCount(const std::string& utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char ch) {
    return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  }));
}

// A trimmed answer text (null when empty), at most kMaxAnswerCharacters
// characters; longer texts are refused, not cut.
SqlValue AnswerText(const Json& args, const char* name) {
  // Allows four bytes per character, the longest UTF-8 sequence, so the byte limit never refuses a
  // text that fits the character limit. The character count is checked after trimming.
  std::optional<std::string> text = ArgText(args, name, 4 * kMaxAnswerCharacters);
  if (!text) {
    return std::monostate{};
  }
  // A text of only blanks is stored as null, like an absent one.
  const size_t b = text->find_first_not_of(" \t\r\n");
  if (b == std::string::npos) {
    return std::monostate{};
  }
  // Cannot hit npos here, since a non-blank byte was found. With "  hi " the first non-blank is 2
  // and the last is 3, so the length is 2.
  std::string trimmed = text->substr(b, text->find_last_not_of(" \t\r\n") - b + 1);
  if (CharacterCount(trimmed) > kMaxAnswerCharacters) {
    Refuse("O texto passa de " + std::to_string(kMaxAnswerCharacters) + " caracteres.");
  }
  return trimmed;
}

// Returns every stored row of the caller for the clinic, answers and dismissals alike. Rows whose
// created_at is not text, or does not parse as a day, are skipped.
std::vector<Day> RespondedDays(ProcedureContext& ctx, const std::string& clinic) {
  std::vector<Day> days;
  for (const auto& row :
       ctx.connection
           .Query("SELECT \"created_at\" FROM \"satisfaction_responses\" WHERE \"user_id\" = ? "
                  "AND \"clinic_id\" = ?",
                  {ctx.caller.user_id, clinic})
           .rows) {
    if (const auto* text = std::get_if<std::string>(&row[0])) {
      if (std::optional<Day> day = ParseDay(*text)) {
        days.push_back(*day);
      }
    }
  }
  return days;
}

// Answers false, not an error, when the caller has no membership row or its created_at cannot be
// read as a day.
Json Pending(ProcedureContext& ctx, const Json& args) {
  const std::string clinic = RequireMemberClinic(ctx, args);
  store::ResultSet member = ctx.connection.Query(
      "SELECT \"created_at\" FROM \"clinic_members\" WHERE \"clinic_id\" = ? AND \"user_id\" = ?",
      {clinic, ctx.caller.user_id});
  if (member.rows.empty()) {
    return false;
  }
  const auto* since_text = std::get_if<std::string>(&member.rows[0][0]);
  const std::optional<Day> since = since_text ? ParseDay(*since_text) : std::nullopt;
  if (!since) {
    return false;
  }
  // The membership start, the days already answered and today's UTC day decide the result
  // together.
  return SatisfactionPending(*since, RespondedDays(ctx, clinic), TodayUtc());
}

Json Submit(ProcedureContext& ctx, const Json& args) {
  const std::string clinic = RequireMemberClinic(ctx, args);
  const Json none;
  // A missing p_dismiss is read as JSON null.
  const Json& dismiss_arg = args.contains("p_dismiss") ? args["p_dismiss"] : none;
  if (!dismiss_arg.is_null() && !dismiss_arg.is_boolean()) {
    throw ApiError(400, "22P02", "invalid input syntax for type boolean in argument p_dismiss");
  }
  // Null and absent both mean an answer, not a dismissal.
  const bool dismiss = dismiss_arg.is_boolean() && dismiss_arg.get<bool>();
  SqlValue score = std::monostate{};
  SqlValue went_well = std::monostate{};
  SqlValue to_improve = std::monostate{};
  if (!dismiss) {
    const Json& s = args.contains("p_score") ? args["p_score"] : none;
    // A non-number becomes -1, so the range check below refuses it too.
    const double value = s.is_number() ? s.get<double>() : -1;
    // Fractions are refused: 7.5 fails the floor test, while 10.0 passes and is stored as 10.
    if (value < 0 || value > 10 || value != std::floor(value)) {
      Refuse("Escolha uma nota de 0 a 10.");
    }
    score = static_cast<int64_t>(value);
    went_well = AnswerText(args, "p_went_well");
    to_improve = AnswerText(args, "p_to_improve");
  }
  // One answer or dismissal per user, clinic and month: a second one (a
  // double click, two windows) is refused instead of counted twice.
  if (ctx.dialect == store::Dialect::kPostgres) {
    // Two submits at once queue here, so the second sees the first's row.
    ctx.connection.Query(
        "SELECT 1 FROM \"clinic_members\" WHERE \"clinic_id\" = ? AND \"user_id\" = ? FOR UPDATE",
        {clinic, ctx.caller.user_id});
  }
  // Today is read after the row lock, so two queued submits compare against the same month.
  const Day today = TodayUtc();
  for (Day day : RespondedDays(ctx, clinic)) {
    // Months compare year and month together, so January of two different years do not match.
    if (MonthOf(day) == MonthOf(today)) {
      Refuse("Você já respondeu a pesquisa deste mês.");
    }
  }
  // A dismissal stores null score and texts with dismissed true, and it counts as the month's
  // response like an answer.
  ctx.connection.Execute(
      "INSERT INTO \"satisfaction_responses\" (\"id\", \"user_id\", \"clinic_id\", \"score\", "
      "\"went_well\", \"to_improve\", \"dismissed\", \"created_at\") VALUES (?, ?, ?, ?, ?, ?, ?, "
      "?)",
      {NewUuid(), ctx.caller.user_id, clinic, score, went_well, to_improve, dismiss,
       NowTimestamp()});
  // The procedure yields JSON null on success.
  return nullptr;
}

}  // namespace

bool SatisfactionPending(Day member_since, const std::vector<Day>& responded_on, Day today) {
  // With a member since March 1, the first pending day is March 15: on March 14 the check "Mar 14
  // < Mar 15" holds and the result is false.
  if (today < member_since + std::chrono::days{kSurveyMembershipDays}) {
    return false;
  }
  // With no responses at all, none_of is true, so the question is pending.
  return std::none_of(responded_on.begin(), responded_on.end(),
                      [&](Day day) { return MonthOf(day) == MonthOf(today); });
}

// Each entry names the arguments the procedure accepts and the handler that runs it.
void RegisterHealthProcedures(ProcedureRegistry& registry) {
  registry.Register("satisfaction_pending", {{"p_clinic"}, false, Pending});
  registry.Register(
      "satisfaction_submit",
      {{"p_clinic", "p_score", "p_went_well", "p_to_improve", "p_dismiss"}, false, Submit});
}

}  // namespace zelvana::core
