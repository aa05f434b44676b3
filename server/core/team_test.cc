/*
 * Tests the administrator rule against a real SQLite database migrated with the server schema.
 * Each case first rebuilds the one clinic's team with Team. It then calls the check directly, or
 * goes through a table update, a table delete or the delete_my_account procedure as the
 * administrator Ana. Each case asserts whether the change was refused and how many administrators
 * remain.
 */
#include "core/team.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/errors.h"
#include "core/procedures.h"
#include "core/query.h"
#include "core/tables.h"
#include "migrations/migrations.h"

namespace zelvana::core {
namespace {

constexpr char kClinic[] = "c0000000-0000-4000-8000-000000000001";
constexpr char kAna[] = "a0000000-0000-4000-8000-000000000001";   // acting member
constexpr char kBeto[] = "b0000000-0000-4000-8000-000000000002";  // colleague
constexpr char kCaio[] = "c1000000-0000-4000-8000-000000000003";  // second colleague

// A real SQLite database with the server's schema and one clinic whose team
// each case declares.
class TeamTest : public testing::Test {
 protected:
  void SetUp() override {
    // The directory name joins the run's random seed and the test name, so each test gets its own
    // database file.
    dir_ = std::filesystem::temp_directory_path() /
           ("zelvana-team-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers from an earlier run at the same path are removed before the directory is
    // recreated.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    db_ = store::OpenSqlite((dir_ / "t.db").string(), 1);
    migrations::Migrate(*db_, schema_);
    c_ = db_->Acquire();
    auth_ = std::make_unique<AuthService>(*db_, schema_, AuthConfig{});
    RegisterAccountProcedures(procedures_);
  }
  void TearDown() override {
    // The connection is released first, then the services that use the store, and the store itself
    // last.
    c_.reset();
    auth_.reset();
    db_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Starts the clinic over with these members (user id → role).
  void Team(const std::vector<std::pair<std::string, Role>>& members) {
    // The team is replaced inside a single transaction, so each case starts from exactly the
    // declared members and nothing else.
    store::InTransaction(*c_, true, [&] {
      // Membership rows go first because they name both a user and a clinic; users and clinics are
      // deleted afterwards.
      c_->Execute("DELETE FROM \"clinic_members\"", {});
      c_->Execute("DELETE FROM \"profiles\"", {});
      c_->Execute("DELETE FROM \"auth_users\"", {});
      c_->Execute("DELETE FROM \"clinics\"", {});
      const std::string now = NowTimestamp();
      c_->Execute("INSERT INTO \"clinics\" (\"id\", \"name\", \"created_at\") VALUES (?, ?, ?)",
                  {kClinic, "Clínica", now});
      for (const auto& [user, role] : members) {
        // Each member needs an auth user and a profile as well as the membership row. The email
        // and its lower-case form are identical because the ids are already lower case.
        c_->Execute(
            "INSERT INTO \"auth_users\" (\"id\", \"email\", \"email_lower\", \"created_at\", "
            "\"updated_at\") VALUES (?, ?, ?, ?, ?)",
            {user, user + "@x.test", user + "@x.test", now, now});
        c_->Execute(
            "INSERT INTO \"profiles\" (\"user_id\", \"created_at\", \"updated_at\") "
            "VALUES (?, ?, ?)",
            {user, now, now});
        c_->Execute(
            "INSERT INTO \"clinic_members\" (\"clinic_id\", \"user_id\", \"role\", "
            "\"created_at\") VALUES (?, ?, ?, ?)",
            {kClinic, user, std::string(RoleText(role)), now});
      }
    });
  }

  // Builds a signed-in caller whose only role is the given one in the test clinic, so
  // AdministeredClinics of an admin caller yields just that clinic.
  Caller Member(const std::string& user, Role role) const {
    Caller caller;
    caller.signed_in = true;
    caller.user_id = user;
    caller.email = user + "@x.test";
    caller.roles[kClinic] = role;
    return caller;
  }

  // Counts the test clinic's rows whose stored role text is 'admin'. This is how a case sees
  // whether a refused change was rolled back.
  size_t Admins() {
    return c_
        ->Query("SELECT 1 FROM \"clinic_members\" WHERE \"role\" = 'admin' AND \"clinic_id\" = ?",
                {kClinic})
        .rows.size();
  }

  std::filesystem::path dir_;
  Schema schema_ = LoadServerSchema("");
  std::unique_ptr<store::Store> db_;
  std::unique_ptr<store::Connection> c_;
  std::unique_ptr<AuthService> auth_;
  ProcedureRegistry procedures_;
};

// The third case has an empty team: no group is formed, so the check passes, matching the rule
// that a clinic with no members is accepted.
TEST_F(TeamTest, TheCheckCountsAdministratorsOfTeamsThatStillHaveMembers) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, Role>> team;
    bool refused;
  } cases[] = {
      {"an administrator left", {{kAna, Role::kAdmin}, {kBeto, Role::kAuxiliary}}, false},
      {"members but no administrator",
       {{kBeto, Role::kVeterinarian}, {kCaio, Role::kAuxiliary}},
       true},
      {"nobody left", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Team(c.team);
    if (c.refused) {
      try {
        CheckTeamsKeepAnAdmin(*c_, {kClinic});
        ADD_FAILURE() << "not refused";
      } catch (const ApiError& e) {
        EXPECT_EQ(e.status, 400);
        EXPECT_EQ(e.code, "P0001");
        EXPECT_EQ(e.message, "A clínica precisa de pelo menos um administrador.");
      }
    } else {
      EXPECT_NO_THROW(CheckTeamsKeepAnAdmin(*c_, {kClinic}));
    }
  }
  // An empty clinic list returns before any query is built.
  EXPECT_NO_THROW(CheckTeamsKeepAnAdmin(*c_, {}));
}

TEST_F(TeamTest, AdministeredClinicsAreTheCallersAdminRolesOnly) {
  Caller caller = Member(kAna, Role::kAdmin);
  caller.roles["d0000000-0000-4000-8000-000000000009"] = Role::kVeterinarian;
  // The veterinarian role in a second clinic is left out, so only the test clinic is returned.
  EXPECT_EQ(AdministeredClinics(caller), std::vector<std::string>{kClinic});
}

// Every path that can remove or demote an administrator keeps one in the
// team, and leaves the team as it was when it refuses.
TEST_F(TeamTest, EveryPathThatRemovesOrDemotesAnAdministratorKeepsOne) {
  const TableService tables(schema_, db_->dialect(), TableLimits{});
  const Table& members = *schema_.Find("clinic_members");
  // A row filter in query-string form, selecting Ana's membership by clinic and user.
  const std::string ana_row = std::string("clinic_id=eq.") + kClinic + "&user_id=eq." + kAna;
  auto demote = [&] {
    tables.Update(*c_, Member(kAna, Role::kAdmin), members, ParseQuery(ana_row),
                  Json{{"role", "veterinario"}}, WriteOptions{});
  };
  auto remove = [&] {
    tables.Delete(*c_, Member(kAna, Role::kAdmin), members, ParseQuery(ana_row), WriteOptions{});
  };
  auto delete_account = [&] {
    const Caller caller = Member(kAna, Role::kAdmin);
    ProcedureContext ctx{*c_, caller, schema_, *auth_, db_->dialect(), "127.0.0.1"};
    // Runs the account-deletion procedure with its confirmation word, as Ana would call it.
    procedures_.Find("delete_my_account")->run(ctx, Json{{"p_confirm", "excluir"}});
  };
  struct Case {
    const char* name;
    std::function<void()> action;
    std::vector<std::pair<std::string, Role>> team;
    bool refused;
    // The number of administrators expected once the action has run or been refused. Refused cases
    // expect 1 because Ana's row must survive the rollback.
    size_t admins_after;
  } cases[] = {
      {"demoting the only administrator",
       demote,
       {{kAna, Role::kAdmin}, {kBeto, Role::kVeterinarian}},
       true,
       1},
      {"demoting one of two administrators",
       demote,
       {{kAna, Role::kAdmin}, {kBeto, Role::kAdmin}},
       false,
       1},
      {"removing the only administrator",
       remove,
       {{kAna, Role::kAdmin}, {kBeto, Role::kAuxiliary}},
       true,
       1},
      {"removing one of two administrators",
       remove,
       {{kAna, Role::kAdmin}, {kBeto, Role::kAdmin}},
       false,
       1},
      {"deleting the account of the only administrator",
       delete_account,
       {{kAna, Role::kAdmin}, {kBeto, Role::kVeterinarian}, {kCaio, Role::kAuxiliary}},
       true,
       1},
      {"deleting the account of one of two administrators",
       delete_account,
       {{kAna, Role::kAdmin}, {kBeto, Role::kAdmin}},
       false,
       1},
      {"deleting the account of the only member", delete_account, {{kAna, Role::kAdmin}}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Team(c.team);
    bool refused = false;
    try {
      // The action runs inside a writing transaction. When the check throws, the ApiError leaves
      // the transaction, and the following Admins count shows the team unchanged.
      store::InTransaction(*c_, true, c.action);
    } catch (const ApiError& e) {
      refused = true;
      EXPECT_EQ(e.code, "P0001");
    }
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(Admins(), c.admins_after);
  }
}

}  // namespace
}  // namespace zelvana::core
