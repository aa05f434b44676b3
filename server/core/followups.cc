/*
 * Implements the day helpers and the follow-up rules declared in followups.h. FollowupLines tests
 * each reason in turn against one PatientFacts and hands every candidate line to a local add,
 * which drops it when Hidden finds a matching clinic answer. The result depends only on the
 * arguments, so the same facts and day always give the same lines. Days are std::chrono::sys_days,
 * so adding or subtracting days moves whole calendar days with no time zone involved.
 */
#include "core/followups.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/json_text.h"

namespace zelvana::core {
namespace {

using std::chrono::days;

// retorno lists an appointment up to this many days ahead, and its trigger is this many days
// before the appointment.
constexpr int kReturnWindowDays = 7;
constexpr int kWeighingOverdueDays = 30;
constexpr int kPrescriptionGraceDays = 7;
// The birthday line stays listed on the day itself and this many days after it.
constexpr int kBirthdayWindowDays = 2;

// Only a dog whose size is "grande" or "gigante" gets 18 months; a cat, another dog size or an
// unknown size gets 12.
int AdultAgeMonths(const PatientFacts& p) {
  if (p.species == "cao" && p.size && (*p.size == "grande" || *p.size == "gigante")) {
    return 18;
  }
  return 12;
}

// Only answers with the same reason count. "adiado" hides the line while today is before
// snooze_until, so the line is back on that day, and an "adiado" with no snooze day hides nothing.
// "contatado" hides the line only when it was answered on or after this occurrence's trigger. Any
// other action hides nothing.
bool Hidden(const PatientFacts& p, const std::string& reason, Day trigger, Day today) {
  return std::any_of(p.answers.begin(), p.answers.end(), [&](const FollowupAnswer& a) {
    if (a.reason != reason) {
      return false;
    }
    if (a.action == "adiado") {
      return a.snooze_until && today < *a.snooze_until;
    }
    return a.action == "contatado" && a.answered_on >= trigger;
  });
}

// This year's birthday of someone born on `birth`, or the last one when it
// is still to come this year and `today` lies in the window after last year's.
Day BirthdayOnOrBefore(Day birth, Day today) {
  // Example: born 2020-02-29, today 2025-03-01 gives 2025-02-28, because that day is already past
  // this year. Born 2025-12-31, today 2026-01-01 gives 2025-12-31, which is the birth day itself,
  // and FollowupLines rejects it.
  const std::chrono::year_month_day b{birth};
  const std::chrono::year_month_day t{today};
  auto on = [&](std::chrono::year y) {
    std::chrono::year_month_day d{y, b.month(), b.day()};
    if (!d.ok()) {  // 29 February in a common year
      d = std::chrono::year_month_day{y / b.month() / std::chrono::last};
    }
    return Day{d};
  };
  const Day this_year = on(t.year());
  return this_year <= today ? this_year : on(t.year() - std::chrono::years{1});
}

}  // namespace

std::optional<Day> ParseDay(const std::string& text) {
  // The dashes must sit at positions 4 and 7 and the other eight characters must be digits, so the
  // stoi calls below always get digits. "20250101" fails the length test.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') {
    return std::nullopt;
  }
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') {
      return std::nullopt;
    }
  }
  const int y = std::stoi(text.substr(0, 4));
  const unsigned m = static_cast<unsigned>(std::stoi(text.substr(5, 2)));
  const unsigned d = static_cast<unsigned>(std::stoi(text.substr(8, 2)));
  const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m},
                                        std::chrono::day{d}};
  // ok() rejects days such as 2025-02-29 and months such as 13.
  if (!ymd.ok()) {
    return std::nullopt;
  }
  return Day{ymd};
}

std::string FormatDay(Day day) {
  const std::chrono::year_month_day ymd{day};
  // Sixteen bytes hold the ten characters plus the terminator for any four-digit year.
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return out;
}

// system_clock counts Unix time, so flooring to days gives the current UTC calendar day.
Day TodayUtc() { return std::chrono::floor<days>(std::chrono::system_clock::now()); }

// Month arithmetic first, then the day is clamped to the target month's length. For example,
// 2025-01-31 plus one month lands in 2025-02, whose last day is 28, so the result is 2025-02-28.
Day AddMonths(Day day, int months) {
  const std::chrono::year_month_day ymd{day};
  const std::chrono::year_month ym =
      std::chrono::year_month{ymd.year(), ymd.month()} + std::chrono::months{months};
  const std::chrono::day last = std::chrono::year_month_day_last{ym / std::chrono::last}.day();
  return Day{ym / std::min(ymd.day(), last)};
}

// Text that does not parse, or JSON that is not an array (such as "{}"), gives an empty list.
// Array entries that are not objects are skipped.
std::vector<FormulaDuration> FormulaDurations(const std::string& formulas_json) {
  std::vector<FormulaDuration> out;
  std::optional<Json> parsed = ParseJsonText(formulas_json);
  if (!parsed || !parsed->is_array()) {
    return out;
  }
  // The value must have a JSON number type, so "30" as a string is refused. It must also be whole
  // and lie within [low, high], so 10.5 and 0 are both refused.
  auto whole = [](const Json& f, const char* key, int low, int high) -> std::optional<int> {
    if (!f.contains(key) || !f[key].is_number()) {
      return std::nullopt;
    }
    const double v = f[key].get<double>();
    if (v != std::floor(v) || v < low || v > high) {
      return std::nullopt;
    }
    return static_cast<int>(v);
  };
  for (const Json& f : *parsed) {
    if (!f.is_object()) {
      continue;
    }
    const std::optional<int> d = whole(f, "days", 1, 365);
    const std::optional<int> p = whole(f, "perDay", 1, 6);
    if (d && p) {
      out.push_back({*d, *p});
    }
  }
  return out;
}

std::vector<FollowupLine> FollowupLines(const PatientFacts& p, Day today, int period_days) {
  std::vector<FollowupLine> lines;
  // The trigger is what Hidden compares answers against. The due day is only shown and used for
  // sorting.
  auto add = [&](const char* reason, Day trigger, Day due, std::optional<Day> detail = {},
                 std::optional<Day> last_activity = {}) {
    if (Hidden(p, reason, trigger, today)) {
      return;
    }
    lines.push_back(
        {p.id, p.name, p.tutor_name, p.tutor_phone, reason, due, detail, last_activity});
  };

  // Example: an appointment on 2026-12-21 is listed from 2026-12-14 through 2026-12-21. A past day
  // never reaches this point, because the query reads only appointments from now on.
  if (p.next_appointment_on && *p.next_appointment_on >= today &&
      *p.next_appointment_on <= today + days{kReturnWindowDays}) {
    add("retorno", *p.next_appointment_on - days{kReturnWindowDays}, *p.next_appointment_on);
  }

  // A puppy is excluded because its ideal weight is its expected adult weight. A zero or missing
  // ideal weight also skips this reason.
  if (p.life_stage != "filhote" && p.ideal_weight_kg && *p.ideal_weight_kg > 0 &&
      p.newest_weight_on && p.newest_weight_kg && *p.newest_weight_kg > *p.ideal_weight_kg) {
    const Day due = *p.newest_weight_on + days{kWeighingOverdueDays};
    if (due <= today) {
      add("pesagem", due, due);
    }
  }

  if (p.life_stage == "filhote" && p.birth_date) {
    const Day adult = AddMonths(*p.birth_date, AdultAgeMonths(p));
    if (adult <= today) {
      add("fase", adult, adult);
    }
  }

  if (p.prescription_issued_on && !p.prescription_formulas.empty()) {
    const Day issued = *p.prescription_issued_on;
    // The list is known to be non-empty. Among formulas of equal length, max_element keeps the
    // first.
    const FormulaDuration longest = *std::max_element(
        p.prescription_formulas.begin(), p.prescription_formulas.end(),
        [](const FormulaDuration& a, const FormulaDuration& b) { return a.days < b.days; });
    // Example: issued 2025-01-01 with a 30-day formula gives ends = 2025-01-30 and renew =
    // 2025-01-25. A 1-day formula gives ends = issued, and std::max keeps renew from falling
    // before the issue day.
    const Day ends = issued + days{longest.days - 1};
    const Day renew = std::max(issued, ends - days{longest.days > 7 ? 5 : 1});
    if (renew <= today && today <= ends + days{kPrescriptionGraceDays}) {
      add("receita", renew, renew, ends);
    }
  }

  // Any appointment ahead suppresses this reason. The last activity is the newest of the
  // registration day and every activity day.
  if (!p.next_appointment_on) {
    Day last = p.registered_on;
    for (Day d : p.activity_days) {
      last = std::max(last, d);
    }
    const Day due = last + days{period_days};
    if (due <= today) {
      add("sem_noticias", due, due, std::nullopt, last);
    }
  }

  // A birth day of today or later gives nothing. Requiring birthday > birth_date keeps the birth
  // day itself from counting as a birthday.
  if (p.birth_date && *p.birth_date < today) {
    const Day birthday = BirthdayOnOrBefore(*p.birth_date, today);
    if (birthday > *p.birth_date && today <= birthday + days{kBirthdayWindowDays}) {
      add("aniversario", birthday, birthday);
    }
  }
  return lines;
}

}  // namespace zelvana::core
