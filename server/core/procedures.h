// Remote procedures (/rest/v1/rpc/NAME): C++ functions registered by name,
// called with named arguments inside one transaction each. A procedure
// checks membership, roles and ownership itself.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/auth.h"
#include "core/caller.h"
#include "core/schema.h"
#include "core/values.h"
#include "store/store.h"

namespace zelvana::core {

struct ProcedureContext {
  store::Connection& connection;
  const Caller& caller;
  const Schema& schema;
  AuthService& auth;
  store::Dialect dialect;
  std::string client_ip;
};

struct Procedure {
  std::vector<std::string> arguments;  // accepted argument names (all optional)
  bool anonymous = false;              // callable without a sign-in
  std::function<Json(ProcedureContext&, const Json& args)> run;
};

class ProcedureRegistry {
 public:
  void Register(std::string name, Procedure procedure) {
    procedures_[std::move(name)] = std::move(procedure);
  }
  const Procedure* Find(const std::string& name) const {
    auto it = procedures_.find(name);
    return it == procedures_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Procedure> procedures_;
};

// Sign-in, account and application-health procedures.
void RegisterAccountProcedures(ProcedureRegistry& registry);
// Diet procedures: save_menu_items, save_food_nutrients.
void RegisterDietProcedures(ProcedureRegistry& registry);
// Menus saved whole with their items, copies, templates and commercial
// products: save_menu, duplicate_menu, save_menu_template,
// create_commercial_product, template_delete, create_menu_from_template.
void RegisterMenuProcedures(ProcedureRegistry& registry);
// Replaces the items of a changeable menu with the list of `save_menu_items`
// (checked in full first); refuses (403) when the caller may not change it.
void ReplaceMenuItems(ProcedureContext& ctx, const std::string& menu_id, const Json& list);
// The monthly satisfaction question: satisfaction_pending, satisfaction_submit.
void RegisterHealthProcedures(ProcedureRegistry& registry);
// Clinical records: clinic_followups.
void RegisterRecordProcedures(ProcedureRegistry& registry);
// Patients: create_patient (patient, new tutor and first weight at once).
void RegisterPatientProcedures(ProcedureRegistry& registry);
// The formula prescription of a menu's supplementation:
// create_supplement_prescription.
void RegisterSupplementProcedures(ProcedureRegistry& registry);

// Helpers for procedure bodies.
std::optional<std::string> ArgText(const Json& args, const std::string& name, size_t max_length);
// Raises the PostgREST shape of a procedure's own refusal (400, P0001).
[[noreturn]] void Refuse(const std::string& message);
// Refuses unless the caller is signed in.
void RequireSignIn(const ProcedureContext& ctx);
// The clinic id of argument `name` (lower case) when the caller is a member
// of that clinic; refuses otherwise (403 42501, or 400 for a malformed id).
std::string RequireMemberClinic(const ProcedureContext& ctx, const Json& args,
                                const std::string& name = "p_clinic");
// "0.1.95" < "0.1.100"; non-numeric parts compare as text.
int CompareVersions(const std::string& a, const std::string& b);
// Replaces e-mail addresses in text with "…@…".
std::string ScrubEmails(const std::string& text);

}  // namespace zelvana::core
