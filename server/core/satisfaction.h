// The monthly satisfaction question ("Como foi usar o Zelvana este mês?"),
// per user and clinic.
//
// Pending rule: the user has been a member of the clinic for at least
// kSurveyMembershipDays days and has stored nothing for that clinic (neither
// an answer nor a dismissal) in the current calendar month, UTC. So "Agora
// não" holds until the month ends, an answer covers its month, and a new
// member is not asked about a month they barely used.
#pragma once

#include <vector>

#include "core/followups.h"

namespace zelvana::core {

inline constexpr int kSurveyMembershipDays = 14;

// REQUIRES: responded_on holds the days of the user's earlier answers and
// dismissals for the clinic.
bool SatisfactionPending(Day member_since, const std::vector<Day>& responded_on, Day today);

}  // namespace zelvana::core
