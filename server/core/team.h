// The rule that a clinic's team keeps an administrator, in one place for
// every path that can remove or demote one: a membership's role change or
// removal (tables) and the deletion of an account (delete_my_account).
#pragma once

#include <string>
#include <vector>

#include "core/caller.h"
#include "store/store.h"

namespace zelvana::core {

// The clinics where the caller is an administrator: the only teams a change
// by this caller can leave without one.
std::vector<std::string> AdministeredClinics(const Caller& caller);

// Refuses (ApiError 400 P0001 "A clínica precisa de pelo menos um
// administrador.") when one of the clinics still has members but none of
// them is an administrator; a clinic left with no members at all passes.
// REQUIRES: called after the change, inside its transaction, holding
// LockClinicTeams for these clinics, so that two administrators demoting
// each other at once cannot both see the other still in place.
void CheckTeamsKeepAnAdmin(store::Connection& c, const std::vector<std::string>& clinics);

}  // namespace zelvana::core
