// A sliding-window rate limiter keyed by text (an IP, an e-mail hash).
#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zelvana::core {

class RateLimiter {
 public:
  RateLimiter(int max_events, std::chrono::seconds window) : max_(max_events), window_(window) {}

  // Records an event for key; false when the key already had max_events in the window.
  bool Allow(const std::string& key) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    if (events_.size() > 100000) {
      Sweep(now);
    }
    auto& q = events_[key];
    while (!q.empty() && now - q.front() > window_) {
      q.pop_front();
    }
    if (static_cast<int>(q.size()) >= max_) {
      return false;
    }
    q.push_back(now);
    return true;
  }

 private:
  void Sweep(std::chrono::steady_clock::time_point now) {
    for (auto it = events_.begin(); it != events_.end();) {
      if (it->second.empty() || now - it->second.back() > window_) {
        it = events_.erase(it);
      } else {
        ++it;
      }
    }
  }
  int max_;
  std::chrono::seconds window_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<std::chrono::steady_clock::time_point>> events_;
};

}  // namespace zelvana::core
