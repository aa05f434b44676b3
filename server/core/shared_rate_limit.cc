#include "core/shared_rate_limit.h"

#include "core/ids.h"
#include "core/jwt.h"

namespace zelvana::core {

namespace {

// Events older than this are past every window; they are swept now and then.
constexpr int64_t kKeepMs = int64_t{3600} * 1000;
constexpr unsigned kSweepEvery = 256;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int64_t Number(const SqlValue& v) {
  if (const auto* n = std::get_if<int64_t>(&v)) {
    return *n;
  }
  if (const auto* s = std::get_if<std::string>(&v)) {
    return std::stoll(*s);
  }
  return 0;
}

}  // namespace

bool SharedRateLimiter::Allow(const std::string& key) {
  auto c = store_.Acquire();
  return store::InTransaction(*c, true, [&] { return Allow(*c, key); });
}

bool SharedRateLimiter::Allow(store::Connection& c, const std::string& key) {
  const std::string bucket = Sha256Hex(name_ + "\n" + key);
  const int64_t now = NowMs();
  if (store_.dialect() == store::Dialect::kPostgres) {
    // The first 15 hex digits fit a bigint; a shared lock slot between two
    // keys only makes them wait for each other.
    c.Query("SELECT pg_advisory_xact_lock(CAST(? AS bigint))",
            {static_cast<int64_t>(std::stoull(bucket.substr(0, 15), nullptr, 16))});
  }
  if (calls_.fetch_add(1) % kSweepEvery == 0) {
    c.Execute("DELETE FROM \"rate_limit_events\" WHERE \"at_ms\" < ?", {now - kKeepMs});
  }
  const int64_t window_ms = static_cast<int64_t>(window_.count()) * 1000;
  c.Execute("DELETE FROM \"rate_limit_events\" WHERE \"bucket\" = ? AND \"at_ms\" <= ?",
            {bucket, now - window_ms});
  const store::ResultSet rs =
      c.Query("SELECT count(*) FROM \"rate_limit_events\" WHERE \"bucket\" = ?", {bucket});
  if (!rs.rows.empty() && Number(rs.rows[0][0]) >= max_) {
    return false;
  }
  c.Execute("INSERT INTO \"rate_limit_events\" (\"id\", \"bucket\", \"at_ms\") VALUES (?, ?, ?)",
            {NewUuid(), bucket, now});
  return true;
}

}  // namespace zelvana::core
