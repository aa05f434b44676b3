/*
 * These gtest cases cover the day helpers, the follow-up rules, FormulaDurations and
 * SatisfactionPending. The helpers start from one adult dog with no appointment, weighing,
 * prescription or birthday. Each line is rendered as "reason YYYY-MM-DD", so expectations are
 * short string lists. The cases change one fact at a time and test the day a line starts, the last
 * day it is listed and the day after.
 */
#include "core/followups.h"

#include <gtest/gtest.h>

#include "core/satisfaction.h"

namespace zelvana::core {
namespace {

// Dereferences ParseDay without checking, so every test date must be a real date.
Day D(const char* text) { return *ParseDay(text); }

// Registration on 2026-12-01 with the default 180-day period puts "sem_noticias" at 2027-05-30,
// after every December 2026 check, so it does not crowd the other expectations.
PatientFacts Adult() {
  PatientFacts p;
  p.id = "p1";
  p.name = "Nina";
  p.species = "cao";
  p.life_stage = "adulto";
  p.registered_on = D("2026-12-01");
  return p;
}

// A period of 180 days is the default, so only the "sem_noticias" tests need to pass a period.
std::vector<std::string> Reasons(const PatientFacts& p, const char* today, int period = 180) {
  std::vector<std::string> out;
  for (const FollowupLine& line : FollowupLines(p, D(today), period)) {
    out.push_back(line.reason + " " + FormatDay(line.due));
  }
  return out;
}

using Lines = std::vector<std::string>;

// The lines of one reason only (a first birthday is also the day a
// 12-month puppy becomes adult).
Lines Only(const Lines& lines, const std::string& reason) {
  Lines out;
  for (const std::string& line : lines) {
    // rfind from position 0 is a prefix test. The trailing space stops a reason from also matching
    // a longer reason that begins with it.
    if (line.rfind(reason + " ", 0) == 0) {
      out.push_back(line);
    }
  }
  return out;
}

TEST(Days, ParseFormatAndMonths) {
  EXPECT_EQ(FormatDay(D("2024-02-29")), "2024-02-29");
  EXPECT_EQ(FormatDay(*ParseDay("2026-03-05T14:07:09.123456+00:00")), "2026-03-05");
  EXPECT_FALSE(ParseDay("2025-02-29"));
  EXPECT_FALSE(ParseDay("2025-13-01"));
  EXPECT_FALSE(ParseDay("20250101"));
  EXPECT_EQ(FormatDay(AddMonths(D("2025-01-31"), 1)), "2025-02-28");
  EXPECT_EQ(FormatDay(AddMonths(D("2024-02-29"), 12)), "2025-02-28");
  EXPECT_EQ(FormatDay(AddMonths(D("2025-11-15"), 18)), "2027-05-15");
}

TEST(FollowupLines, Return) {
  PatientFacts p = Adult();
  p.next_appointment_on = D("2026-12-21");
  EXPECT_EQ(Reasons(p, "2026-12-14"), (Lines{"retorno 2026-12-21"}));
  // On 2026-12-13 the appointment is 8 days ahead, beyond the 7-day window.
  EXPECT_EQ(Reasons(p, "2026-12-13"), Lines{}) << "8 days ahead is outside the week";
  // A future appointment also means the patient is coming back: no
  // "sem_noticias", however old the last activity.
  p.registered_on = D("2020-01-01");
  EXPECT_EQ(Reasons(p, "2026-12-14"), (Lines{"retorno 2026-12-21"}));
}

TEST(FollowupLines, OverdueWeighingOnlyAboveIdealForAdults) {
  PatientFacts p = Adult();
  p.ideal_weight_kg = 10;
  p.newest_weight_on = D("2026-11-14");
  p.newest_weight_kg = 12;
  // 2026-11-14 plus 30 days is 2026-12-14, so the line starts exactly that day, while the weight
  // of 12 is above the ideal of 10.
  EXPECT_EQ(Reasons(p, "2026-12-14"), (Lines{"pesagem 2026-12-14"}));
  EXPECT_EQ(Reasons(p, "2026-12-13"), Lines{}) << "29 days";
  p.newest_weight_kg = 10;
  EXPECT_EQ(Reasons(p, "2026-12-14"), Lines{}) << "at the ideal weight";
  p.newest_weight_kg = 12;
  p.life_stage = "filhote";  // its ideal weight is the expected adult weight
  EXPECT_EQ(Reasons(p, "2026-12-14"), Lines{});
}

TEST(FollowupLines, PuppyBecomesAdultBySpeciesAndSize) {
  struct Case {
    const char* name;
    const char* species;
    std::optional<std::string> size;
    const char* adult_on;
  };
  // For a birth on 2025-01-10, 12 months lands on 2026-01-10 and 18 months on 2026-07-10.
  const Case cases[] = {
      {"small dog", "cao", "pequena", "2026-01-10"},
      {"dog without size", "cao", std::nullopt, "2026-01-10"},
      {"large dog", "cao", "grande", "2026-07-10"},
      {"giant dog", "cao", "gigante", "2026-07-10"},
      {"cat", "gato", std::nullopt, "2026-01-10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PatientFacts p = Adult();
    p.life_stage = "filhote";
    p.species = c.species;
    p.size = c.size;
    p.birth_date = D("2025-01-10");
    const Day adult = D(c.adult_on);
    // Only keeps the "fase" lines, because the 12-month cases also reach the first birthday on the
    // same day.
    auto fase = [&](Day today) { return Only(Reasons(p, FormatDay(today).c_str()), "fase"); };
    EXPECT_EQ(fase(adult - std::chrono::days{1}), Lines{});
    EXPECT_EQ(fase(adult), Lines{std::string("fase ") + c.adult_on});
    p.life_stage = "adulto";
    EXPECT_EQ(fase(adult), Lines{});
  }
}

TEST(FollowupLines, PrescriptionEndingUsesTheLongestFormula) {
  PatientFacts p = Adult();
  p.prescription_issued_on = D("2025-01-01");
  p.prescription_formulas = {{30, 2}, {5, 1}};  // ends 2025-01-30, renew on 2025-01-25
  p.registered_on = D("2025-01-01");
  // The renew day is 2025-01-25, so nothing is listed the day before. The registration day is set
  // far enough back that "sem_noticias" stays away.
  EXPECT_EQ(Reasons(p, "2025-01-24"), Lines{});
  const std::vector<FollowupLine> lines = FollowupLines(p, D("2025-01-25"), 180);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].reason, "receita");
  EXPECT_EQ(FormatDay(lines[0].due), "2025-01-25");
  EXPECT_EQ(FormatDay(*lines[0].detail), "2025-01-30");
  // The end is 2025-01-30, plus a 7-day grace, so 2025-02-06 is the last day listed.
  EXPECT_EQ(Reasons(p, "2025-02-06"), (Lines{"receita 2025-01-25"})) << "a week after the end";
  EXPECT_EQ(Reasons(p, "2025-02-07"), Lines{});
  // A one-day treatment ends and renews on its issue day.
  p.prescription_formulas = {{1, 1}};
  // With a 1-day formula, ends and renew are both 2025-01-01.
  EXPECT_EQ(Reasons(p, "2025-01-01"), (Lines{"receita 2025-01-01"}));
  p.prescription_formulas = {};  // continuous use
  EXPECT_EQ(Reasons(p, "2025-01-01"), Lines{});
}

TEST(FollowupLines, NoNewsAfterThePeriod) {
  PatientFacts p = Adult();
  p.registered_on = D("2025-01-01");
  // The newest activity, 2026-06-17, plus 180 days gives 2026-12-14. With a 30-day period, the
  // same activity gives 2026-07-17.
  p.activity_days = {D("2026-03-01"), D("2026-06-17")};
  EXPECT_EQ(Reasons(p, "2026-12-13"), Lines{});
  const std::vector<FollowupLine> lines = FollowupLines(p, D("2026-12-14"), 180);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].reason, "sem_noticias");
  EXPECT_EQ(FormatDay(*lines[0].last_activity), "2026-06-17");
  EXPECT_EQ(Reasons(p, "2026-07-17", 30), (Lines{"sem_noticias 2026-07-17"}));
}

TEST(FollowupLines, BirthdayWindowAndLeapDay) {
  PatientFacts p = Adult();
  // In common years, a 29 February birth falls on 28 February. The window then runs to 2 March,
  // and the 3rd is outside it.
  p.birth_date = D("2020-02-29");
  EXPECT_EQ(Reasons(p, "2025-02-27"), Lines{});
  EXPECT_EQ(Reasons(p, "2025-02-28"), (Lines{"aniversario 2025-02-28"}));
  EXPECT_EQ(Reasons(p, "2025-03-02"), (Lines{"aniversario 2025-02-28"}));
  EXPECT_EQ(Reasons(p, "2025-03-03"), Lines{});
  // In a leap year, the birthday stays on 29 February.
  EXPECT_EQ(Reasons(p, "2024-02-29"), (Lines{"aniversario 2024-02-29"}));
  p.birth_date = D("2025-12-31");
  // For 2026-01-01, the birthday before today is the birth day itself, which is not counted.
  EXPECT_EQ(Reasons(p, "2026-01-01"), Lines{}) << "no birthday before the first year";
  EXPECT_EQ(Reasons(p, "2026-12-31"), (Lines{"aniversario 2026-12-31"}));
  // 2027-01-02 is two days after 2026-12-31, so the window crosses the year end.
  EXPECT_EQ(Reasons(p, "2027-01-02"), (Lines{"aniversario 2026-12-31"})) << "across the year";
}

TEST(FollowupLines, AnswersHideOnlyTheirReasonAndOccurrence) {
  PatientFacts p = Adult();
  p.birth_date = D("2020-12-14");
  p.next_appointment_on = D("2026-12-16");
  // The lines appear in reason order, "retorno" before "aniversario". The appointment ahead keeps
  // "sem_noticias" out.
  const Lines both = {"retorno 2026-12-16", "aniversario 2026-12-14"};
  EXPECT_EQ(Reasons(p, "2026-12-14"), both);

  // Postponed: hidden until the snooze day, listed again on it.
  p.answers = {{"aniversario", "adiado", D("2026-12-16"), D("2026-12-14")}};
  EXPECT_EQ(Reasons(p, "2026-12-15"), (Lines{"retorno 2026-12-16"}));
  EXPECT_EQ(Reasons(p, "2026-12-16"), (Lines{"retorno 2026-12-16", "aniversario 2026-12-14"}));

  // Contacted this year: hidden; next year's birthday is a new occurrence.
  p.answers = {{"aniversario", "contatado", std::nullopt, D("2026-12-14")}};
  EXPECT_EQ(Reasons(p, "2026-12-14"), (Lines{"retorno 2026-12-16"}));
  // Dropping the appointment removes "retorno". The 2027-12-01 activity keeps "sem_noticias" out
  // of the 2027 check, and the 2027 birthday's trigger is later than the old answer.
  p.next_appointment_on.reset();
  p.activity_days = {D("2027-12-01")};
  EXPECT_EQ(Reasons(p, "2027-12-14"), (Lines{"aniversario 2027-12-14"}));

  // A contact made before the line began does not hide it.
  p.answers = {{"aniversario", "contatado", std::nullopt, D("2027-12-13")}};
  EXPECT_EQ(Reasons(p, "2027-12-14"), (Lines{"aniversario 2027-12-14"}));
}

TEST(FormulaDurations, KeepsWholeDaysAndDosesInRange) {
  // Only {30,2} and {7,6} survive. The others fail for a missing perDay, days of 0 or 400, a
  // fractional day, a string day, or not being an object.
  const std::vector<FormulaDuration> got = FormulaDurations(
      R"([{"days":30,"perDay":2},{"days":30},{"days":0,"perDay":1},{"days":400,"perDay":1},)"
      R"({"days":10.5,"perDay":1},{"days":"30","perDay":2},{"days":7,"perDay":6},"x"])");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].days, 30);
  EXPECT_EQ(got[1].days, 7);
  EXPECT_TRUE(FormulaDurations("not json").empty());
  EXPECT_TRUE(FormulaDurations("{}").empty());
}

TEST(SatisfactionPending, MembershipAgeAndCalendarMonth) {
  struct Case {
    const char* name;
    const char* member_since;
    std::vector<const char*> responded;
    const char* today;
    bool pending;
  };
  // The cases expect pending once membership reaches 14 days and no response falls in today's
  // calendar month of the same year.
  const Case cases[] = {
      {"member for 13 days", "2026-12-01", {}, "2026-12-14", false},
      {"member for 14 days", "2026-12-01", {}, "2026-12-15", true},
      {"answered this month", "2026-01-01", {"2026-12-01"}, "2026-12-31", false},
      {"answered last month", "2026-01-01", {"2026-11-30"}, "2026-12-01", true},
      {"dismissed on the last day of the month", "2026-01-01", {"2026-12-31"}, "2027-01-01", true},
      {"same month of another year", "2025-01-01", {"2025-12-14"}, "2026-12-14", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Day> responded;
    for (const char* day : c.responded) {
      responded.push_back(D(day));
    }
    EXPECT_EQ(SatisfactionPending(D(c.member_since), responded, D(c.today)), c.pending);
  }
}

}  // namespace
}  // namespace zelvana::core
