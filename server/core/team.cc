/*
 * Lists the clinics a caller administers and refuses a change that leaves any listed clinic with
 * members but no administrator. The check is a single grouped query over clinic_members that is
 * meant to run after the change.
 */
#include "core/team.h"

#include "core/access.h"
#include "core/errors.h"

namespace zelvana::core {

std::vector<std::string> AdministeredClinics(const Caller& caller) {
  std::vector<std::string> clinics;
  for (const auto& [clinic, role] : caller.roles) {
    if (role == Role::kAdmin) {
      clinics.push_back(clinic);
    }
  }
  return clinics;
}

void CheckTeamsKeepAnAdmin(store::Connection& c, const std::vector<std::string>& clinics) {
  if (clinics.empty()) {
    return;
  }
  SqlText q;
  q << "SELECT \"clinic_id\" FROM \"clinic_members\" WHERE \"clinic_id\" IN (";
  for (size_t i = 0; i < clinics.size(); ++i) {
    if (i) {
      q << ", ";
    }
    q.Bind(clinics[i]);
  }
  // Each clinic's group sums its admin rows, and only groups summing to zero come back. A clinic
  // with no member rows forms no group, so it is never returned.
  q << ") GROUP BY \"clinic_id\" HAVING SUM(CASE WHEN \"role\" = ";
  q.Bind(std::string(RoleText(Role::kAdmin)));
  q << " THEN 1 ELSE 0 END) = 0";
  if (!c.Query(q.sql, q.params).rows.empty()) {
    throw ApiError(400, "P0001", "A clínica precisa de pelo menos um administrador.");
  }
}

}  // namespace zelvana::core
