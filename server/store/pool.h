// A fixed-size pool of connections shared by the stores.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/errors.h"
#include "store/store.h"

namespace zelvana::store {

// Connections are made lazily by factory_, at most size_ of them, and reused newest first from
// free_.
template <typename Raw>
class Pool {
 public:
  using Factory = std::function<std::unique_ptr<Raw>()>;
  Pool(Factory factory, int size) : factory_(std::move(factory)), size_(size) {}

  // Waits up to 10 s for a free connection; a full pool is a transient fault.
  std::unique_ptr<Raw> Take() {
    std::unique_lock lock(mutex_);
    if (!free_.empty()) {
      auto c = std::move(free_.back());
      free_.pop_back();
      return c;
    }
    // The slot is counted before the lock is released, so concurrent Takes never open more than
    // size_. The factory then runs outside the lock so a slow connect does not hold up other
    // callers. A failed connect gives its slot back.
    if (open_ < size_) {
      ++open_;
      lock.unlock();
      try {
        return factory_();
      } catch (...) {
        std::lock_guard relock(mutex_);
        --open_;
        throw;
      }
    }
    // The predicate covers spurious wakeups; after 10 s with nothing returned the caller gets a
    // transient error.
    if (!available_.wait_for(lock, std::chrono::seconds(10), [&] { return !free_.empty(); })) {
      throw core::Transient("no database connection available");
    }
    auto c = std::move(free_.back());
    free_.pop_back();
    return c;
  }

  // A healthy connection goes back to the free list. An unhealthy one is dropped here by releasing
  // its unique_ptr, and its slot is freed.
  void Give(std::unique_ptr<Raw> c, bool healthy) {
    std::lock_guard lock(mutex_);
    if (healthy) {
      free_.push_back(std::move(c));
    } else {
      --open_;
    }
    available_.notify_one();
  }

 private:
  Factory factory_;
  int size_;
  // Connections created and not yet dropped, whether free or in use.
  int open_ = 0;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Raw>> free_;
};

// Connection handle that returns its raw connection to the pool.
template <typename Raw>
class PooledConnection : public Connection {
 public:
  PooledConnection(Pool<Raw>& pool, std::unique_ptr<Raw> raw) : pool_(pool), raw_(std::move(raw)) {}
  ~PooledConnection() override {
    // Health is read before any rollback and decides, with the transaction state, whether the
    // connection is reused.
    const bool healthy = raw_->Healthy();
    if (raw_->InTransaction()) {
      // A transaction left open is rolled back; a failure there is swallowed because a destructor
      // must not throw.
      try {
        raw_->Rollback();
      } catch (...) {
      }
    }
    pool_.Give(std::move(raw_), healthy && !raw_->InTransaction());
  }
  void Begin(bool write) override { raw_->Begin(write); }
  void Commit() override { raw_->Commit(); }
  void Rollback() override { raw_->Rollback(); }
  ResultSet Query(const std::string& sql, const std::vector<core::SqlValue>& params) override {
    return raw_->Query(sql, params);
  }
  size_t EachRow(const std::string& sql, const std::vector<core::SqlValue>& params,
                 const RowSink& sink) override {
    return raw_->EachRow(sql, params, sink);
  }
  int64_t Execute(const std::string& sql, const std::vector<core::SqlValue>& params) override {
    return raw_->Execute(sql, params);
  }
  void ExecuteScript(const std::string& sql) override { raw_->ExecuteScript(sql); }

 private:
  Pool<Raw>& pool_;
  std::unique_ptr<Raw> raw_;
};

}  // namespace zelvana::store
