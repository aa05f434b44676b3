// clinic_followups: reads what the follow-up rules (followups.h) need about
// every active patient of one clinic, a handful of queries filtered by the
// clinic with every value bound, and answers the lines.
#include <algorithm>
#include <cmath>
#include <map>

#include "core/errors.h"
#include "core/followups.h"
#include "core/ids.h"
#include "core/instants.h"
#include "core/procedures.h"
#include "core/text.h"

namespace zelvana::core {
namespace {

// The largest p_days accepted, the same bound that FollowupLines requires of period_days.
constexpr int kMaxPeriodDays = 3650;

// Values come back typed from SQLite and as text from PostgreSQL.
std::optional<std::string> TextOf(const SqlValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) {
    return *s;
  }
  // Integer ids and values become decimal text, so they match the string keys of the patients map.
  if (const auto* i = std::get_if<int64_t>(&v)) {
    return std::to_string(*i);
  }
  if (const auto* d = std::get_if<double>(&v)) {
    return DoubleToText(*d);
  }
  // Any other alternative, such as NULL, gives nullopt. Callers then either use a default or leave
  // the fact empty.
  return std::nullopt;
}

// A numeric column may come back as a double, an integer or text. std::stod reads the longest
// numeric prefix and skips leading whitespace, so "12.5kg" gives 12.5, while text with no number
// at all gives nullopt instead of throwing.
std::optional<double> NumberOf(const SqlValue& v) {
  if (const auto* d = std::get_if<double>(&v)) {
    return *d;
  }
  if (const auto* i = std::get_if<int64_t>(&v)) {
    return static_cast<double>(*i);
  }
  if (const auto* s = std::get_if<std::string>(&v)) {
    try {
      return std::stod(*s);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Going through ParseDay means a timestamp such as created_at or starts_at yields the day in its
// first ten characters. NULL or malformed text yields nullopt.
std::optional<Day> DayOf(const SqlValue& v) {
  std::optional<std::string> text = TextOf(v);
  return text ? ParseDay(*text) : std::nullopt;
}

// Absence becomes JSON null rather than a missing key, so every output object carries the same
// keys.
Json DayJson(const std::optional<Day>& day) { return day ? Json(FormatDay(*day)) : Json(nullptr); }

Json TextJson(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

int RequirePeriod(const Json& args) {
  const Json none;
  const Json& v = args.contains("p_days") ? args["p_days"] : none;
  // A missing or non-numeric p_days counts as 0 and fails the range test. For example, 30 passes
  // and is returned as 30, while 30.5 fails the floor test and 0 and 3651 fail the bounds.
  const double days = v.is_number() ? v.get<double>() : 0;
  if (days < 1 || days > kMaxPeriodDays || days != std::floor(days)) {
    Refuse("O prazo sem retorno deve ser de 1 a " + std::to_string(kMaxPeriodDays) + " dias.");
  }
  return static_cast<int>(days);
}

// Builds one PatientFacts per active patient, keyed by id, from the first query. Every later query
// only fills in facts for patients already in the map, through find. Every query filters on the
// same clinic and binds its values as parameters.
Json ClinicFollowups(ProcedureContext& ctx, const Json& args) {
  const std::string clinic = RequireMemberClinic(ctx, args);
  const int period = RequirePeriod(args);
  auto& c = ctx.connection;
  // Both values are taken once, so every query and every rule sees the same moment. now splits
  // past appointments from future ones, and today drives the rules.
  const Day today = TodayUtc();
  const std::string now = NowTimestamp();

  std::map<std::string, PatientFacts> patients;
  // The tutor join also matches the clinic, so a tutor row of another clinic leaves the tutor name
  // and phone null. The size falls back to the breed's size.
  for (const auto& row :
       c.Query("SELECT p.\"id\", p.\"name\", p.\"species\", p.\"life_stage\", "
               "COALESCE(p.\"breed_size\", b.\"size\"), p.\"birth_date\", p.\"ideal_weight_kg\", "
               "p.\"created_at\", t.\"full_name\", t.\"phone\" FROM \"patients\" AS p "
               "LEFT JOIN \"tutors\" AS t ON t.\"id\" = p.\"tutor_id\" AND t.\"clinic_id\" = "
               "p.\"clinic_id\" LEFT JOIN \"breeds\" AS b ON b.\"id\" = p.\"breed_id\" "
               "WHERE p.\"clinic_id\" = ? AND p.\"active\" = ?",
               {clinic, true})
           .rows) {
    PatientFacts p;
    p.id = TextOf(row[0]).value_or("");
    p.name = TextOf(row[1]).value_or("");
    p.species = TextOf(row[2]).value_or("");
    // A NULL life stage counts as adult, so the patient can get "pesagem" but never "fase".
    p.life_stage = TextOf(row[3]).value_or("adulto");
    p.size = TextOf(row[4]);
    p.birth_date = DayOf(row[5]);
    p.ideal_weight_kg = NumberOf(row[6]);
    // An unreadable created_at counts as registered today, which postpones "sem_noticias" by a
    // full period.
    p.registered_on = DayOf(row[7]).value_or(today);
    p.tutor_name = TextOf(row[8]);
    p.tutor_phone = TextOf(row[9]);
    // emplace keeps the first row when the same id appears twice.
    patients.emplace(p.id, std::move(p));
  }
  // Returns null for ids outside the map (inactive patients, or an unreadable id), so their rows
  // are ignored.
  auto find = [&](const SqlValue& id) -> PatientFacts* {
    std::optional<std::string> key = TextOf(id);
    auto it = key ? patients.find(*key) : patients.end();
    return it == patients.end() ? nullptr : &it->second;
  };

  // Newest weighing first within each patient.
  for (const auto& row : c.Query("SELECT \"patient_id\", \"measured_on\", \"weight_kg\" FROM "
                                 "\"patient_weights\" WHERE \"clinic_id\" = ? ORDER BY "
                                 "\"patient_id\", \"measured_on\" DESC, \"created_at\" DESC",
                                 {clinic})
                             .rows) {
    // The ORDER BY puts each patient's newest weighing first, and a set newest_weight_on marks it
    // as taken. If the first row's day is unreadable, the field stays empty and the next row of
    // that patient is used instead.
    PatientFacts* p = find(row[0]);
    if (p != nullptr && !p->newest_weight_on) {
      p->newest_weight_on = DayOf(row[1]);
      p->newest_weight_kg = NumberOf(row[2]);
      if (p->newest_weight_on) {
        p->activity_days.push_back(*p->newest_weight_on);
      }
    }
  }

  for (const auto& row : c.Query("SELECT \"patient_id\", \"issued_on\", \"formulas\" FROM "
                                 "\"prescriptions\" WHERE \"clinic_id\" = ? ORDER BY "
                                 "\"patient_id\", \"issued_on\" DESC, \"created_at\" DESC",
                                 {clinic})
                             .rows) {
    PatientFacts* p = find(row[0]);
    // This follows the same first-row rule as the weighings. The formulas are read only when the
    // issue day parses, so a prescription without a readable day adds no activity and no
    // "receita".
    if (p != nullptr && !p->prescription_issued_on) {
      p->prescription_issued_on = DayOf(row[1]);
      if (p->prescription_issued_on) {
        p->activity_days.push_back(*p->prescription_issued_on);
        p->prescription_formulas = FormulaDurations(TextOf(row[2]).value_or(""));
      }
    }
  }

  // Newest day of the other activities: menus (not templates), anamneses,
  // body assessments and appointments already past.
  struct ActivityQuery {
    const char* sql;
    // When present, this is the second parameter, after the clinic.
    std::optional<SqlValue> extra;  // bound after the clinic
  };
  // Each query gives one newest day per patient. The menus query binds false for is_template, and
  // the appointments query binds now so that only appointments already started count.
  const ActivityQuery activities[] = {
      {"SELECT \"patient_id\", MAX(\"updated_at\") FROM \"menus\" WHERE \"clinic_id\" = ? AND "
       "\"is_template\" = ? AND \"patient_id\" IS NOT NULL GROUP BY \"patient_id\"",
       SqlValue(false)},
      {"SELECT \"patient_id\", MAX(\"done_on\") FROM \"anamneses\" WHERE \"clinic_id\" = ? "
       "GROUP BY \"patient_id\"",
       std::nullopt},
      {"SELECT \"patient_id\", MAX(\"assessed_on\") FROM \"assessments\" WHERE \"clinic_id\" = ? "
       "GROUP BY \"patient_id\"",
       std::nullopt},
      {"SELECT \"patient_id\", MAX(\"starts_at\") FROM \"appointments\" WHERE \"clinic_id\" = ? "
       "AND \"starts_at\" < ? GROUP BY \"patient_id\"",
       SqlValue(now)}};
  for (const ActivityQuery& query : activities) {
    // The clinic always goes first, to match the first placeholder of each query.
    std::vector<SqlValue> params = {clinic};
    if (query.extra) {
      params.push_back(*query.extra);
    }
    for (const auto& row : c.Query(query.sql, params).rows) {
      PatientFacts* p = find(row[0]);
      // A NULL maximum, an unreadable day or an unknown patient adds nothing.
      if (std::optional<Day> day = DayOf(row[1]); p != nullptr && day) {
        p->activity_days.push_back(*day);
      }
    }
  }

  // This takes each patient's earliest appointment from now on, and its day may be today.
  // FollowupLines uses it both for "retorno" and to suppress "sem_noticias".
  for (const auto& row :
       c.Query("SELECT \"patient_id\", MIN(\"starts_at\") FROM \"appointments\" WHERE "
               "\"clinic_id\" = ? AND \"starts_at\" >= ? GROUP BY \"patient_id\"",
               {clinic, now})
           .rows) {
    if (PatientFacts* p = find(row[0]); p != nullptr) {
      p->next_appointment_on = DayOf(row[1]);
    }
  }

  for (const auto& row :
       c.Query("SELECT \"patient_id\", \"reason\", \"action\", \"snooze_until\", \"created_at\" "
               "FROM \"patient_followups\" WHERE \"clinic_id\" = ?",
               {clinic})
           .rows) {
    PatientFacts* p = find(row[0]);
    // An answer whose created_at cannot be read is dropped, because answered_on has no empty
    // state.
    std::optional<Day> answered = DayOf(row[4]);
    if (p != nullptr && answered) {
      p->answers.push_back(
          {TextOf(row[1]).value_or(""), TextOf(row[2]).value_or(""), DayOf(row[3]), *answered});
    }
  }

  std::vector<FollowupLine> lines;
  // The map iterates in id order, so lines are gathered patient by patient before sorting.
  for (const auto& [id, p] : patients) {
    std::vector<FollowupLine> mine = FollowupLines(p, today, period);
    lines.insert(lines.end(), mine.begin(), mine.end());
  }
  // The sort orders by due day, then by name using bytewise string comparison. Because it is
  // stable, equal keys keep their id order, and one patient's lines keep the reason order of
  // FollowupLines.
  std::stable_sort(lines.begin(), lines.end(), [](const FollowupLine& a, const FollowupLine& b) {
    if (a.due != b.due) {
      return a.due < b.due;
    }
    return a.patient_name < b.patient_name;
  });
  Json out = Json::array();
  for (const FollowupLine& line : lines) {
    out.push_back({{"patient_id", line.patient_id},
                   {"patient_name", line.patient_name},
                   {"tutor_name", TextJson(line.tutor_name)},
                   {"tutor_phone", TextJson(line.tutor_phone)},
                   {"reason", line.reason},
                   {"due", FormatDay(line.due)},
                   {"detail", DayJson(line.detail)},
                   {"last_activity", DayJson(line.last_activity)}});
  }
  // The result is an empty array when no patient has a line.
  return out;
}

}  // namespace

void RegisterRecordProcedures(ProcedureRegistry& registry) {
  // The argument names listed here, p_clinic and p_days, are the keys the procedure reads from
  // args.
  registry.Register("clinic_followups", {{"p_clinic", "p_days"}, false, ClinicFollowups});
}

}  // namespace zelvana::core
