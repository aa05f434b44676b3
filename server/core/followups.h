// The follow-up list of a clinic ("Retornos"): who needs a contact today and
// why. Pure rules over facts already read from the database, so the same
// inputs always give the same lines; followup_procedures.cc reads the facts.
//
// Days are UTC calendar days. Reasons, the day a line starts being listed
// (its trigger) and the day shown (`due`):
//   retorno       an appointment from now to the end of today + 7 days;
//                 due = the appointment's day; trigger = due − 7.
//   pesagem       an adult whose newest weight is above its ideal weight and
//                 is 30 or more days old; due = trigger = that weighing + 30.
//                 (For a "filhote" the ideal weight is the expected adult
//                 weight, so it says nothing about overweight.)
//   fase          a "filhote" whose age reached adulthood for its species and
//                 size: cats 12 months; dogs "grande"/"gigante" 18 months,
//                 others (or size unknown) 12 months — the same split as the
//                 growth multipliers of the energy engine; due = trigger =
//                 the birth date + those months.
//   receita       the patient's newest prescription has formulas with a
//                 treatment duration; the one ending last gives endsOn =
//                 issued + days − 1 and renewOn = endsOn − 5 (more than 7
//                 days) or endsOn − 1, never before the issue; listed from
//                 renewOn until 7 days after endsOn; due = trigger = renewOn,
//                 detail = endsOn. A newer prescription replaces it.
//   sem_noticias  no menu, weighing, prescription, anamnesis, assessment or
//                 past appointment within `period_days` (the registration
//                 counts when there is nothing else) and no appointment ahead;
//                 last_activity = the newest of those days;
//                 due = trigger = last_activity + period_days.
//   aniversario   the birthday (29 February → 28 February in common years),
//                 from the day itself to 2 days after, from the first
//                 birthday on; due = trigger = that birthday.
// An answer of the clinic hides a line of its patient and reason: "adiado"
// while today is before `snooze_until`; "contatado" when it was given on or
// after the line's trigger, so a contact covers this occurrence only (next
// year's birthday, the next return, a later prescription are listed again).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zelvana::core {

using Day = std::chrono::sys_days;

// "YYYY-MM-DD" (anything after the 10th character is ignored, so canonical
// instants give their UTC day); nullopt when it is not a real date.
std::optional<Day> ParseDay(const std::string& text);
std::string FormatDay(Day day);
Day TodayUtc();
// The same day of the month `months` later, or that month's last day.
Day AddMonths(Day day, int months);

// Treatment of one prescription formula, as the prescription editor works
// it out.
struct FormulaDuration {
  int days = 0;     // 1..365
  int per_day = 0;  // 1..6
};

struct FollowupAnswer {
  std::string reason;
  std::string action;  // "contatado" or "adiado"
  std::optional<Day> snooze_until;
  Day answered_on;
};

struct PatientFacts {
  std::string id;
  std::string name;
  std::optional<std::string> tutor_name;
  std::optional<std::string> tutor_phone;
  std::string species;              // "cao" or "gato"
  std::string life_stage;           // "adulto" or "filhote"
  std::optional<std::string> size;  // the patient's size, else its breed's
  std::optional<Day> birth_date;
  std::optional<double> ideal_weight_kg;
  Day registered_on;
  std::optional<Day> newest_weight_on;
  std::optional<double> newest_weight_kg;
  // Newest prescription: its issue day and the formulas with a duration.
  std::optional<Day> prescription_issued_on;
  std::vector<FormulaDuration> prescription_formulas;
  // Newest day of each activity counted by "sem_noticias".
  std::vector<Day> activity_days;
  // Earliest appointment from now on (its UTC day), if any.
  std::optional<Day> next_appointment_on;
  std::vector<FollowupAnswer> answers;
};

struct FollowupLine {
  std::string patient_id;
  std::string patient_name;
  std::optional<std::string> tutor_name;
  std::optional<std::string> tutor_phone;
  std::string reason;
  Day due;
  std::optional<Day> detail;
  std::optional<Day> last_activity;
};

// The lines of one patient on `today`, in the order of the reasons above.
// REQUIRES: 1 <= period_days <= 3650.
std::vector<FollowupLine> FollowupLines(const PatientFacts& patient, Day today, int period_days);

// Reads the formulas column of a prescription (a JSON list): the formulas
// whose `days` (1..365) and `perDay` (1..6) are both whole numbers in range.
std::vector<FormulaDuration> FormulaDurations(const std::string& formulas_json);

}  // namespace zelvana::core
