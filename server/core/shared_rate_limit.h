// A sliding-window rate limiter kept in the database, so that a limit holds
// across every server process on one database (several zelvana-server
// processes behind one proxy count the same sign-in attempts).
//
//   SharedRateLimiter per_ip(store, "signin-ip", 60, std::chrono::seconds(300));
//   if (!per_ip.Allow(client_ip)) throw RateLimited();
//
// Each allowed event is a row of rate_limit_events keyed by the SHA-256 of
// the limit's name and key; refused attempts are not counted. Checks of one
// key are serialised (SQLite: the write lock; PostgreSQL: a transaction-level
// advisory lock on the key), so two processes never both take the last slot.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "store/store.h"

namespace zelvana::core {

class SharedRateLimiter {
 public:
  SharedRateLimiter(store::Store& store, std::string name, int max_events,
                    std::chrono::seconds window)
      : store_(store), name_(std::move(name)), max_(max_events), window_(window) {}

  // Records an event for key in a transaction of its own; false when the key
  // already had max_events in the window. Needs a free pooled connection:
  // never call it while the thread holds one.
  bool Allow(const std::string& key);

  // The same inside the caller's open write transaction on c; a rollback of
  // that transaction takes the event back.
  bool Allow(store::Connection& c, const std::string& key);

 private:
  store::Store& store_;
  std::string name_;
  int max_;
  std::chrono::seconds window_;
  std::atomic<unsigned> calls_{0};
};

}  // namespace zelvana::core
