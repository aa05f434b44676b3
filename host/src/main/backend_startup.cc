#include "main/backend_startup.h"

#include <utility>

namespace zelvana::host {

BackendStartup::BackendStartup(BackendPlan plan) {
  if (!plan.embedded) {
    Finish(StartBackend(plan));  // nothing to start: a remote backend, or none
    return;
  }
  worker_ = std::thread([this, plan = std::move(plan)] { Finish(StartBackend(plan)); });
}

BackendStartup::BackendStartup(Start start)
    : worker_([this, start = std::move(start)] { Finish(start()); }) {}

BackendStartup::~BackendStartup() { Stop(); }

void BackendStartup::Finish(BackendChoice choice) {
  std::vector<Ready> waiting;
  {
    std::lock_guard lock(mutex_);
    choice_ = std::move(choice);
    done_ = true;
    waiting.swap(waiting_);
  }
  // Outside the lock, so that a callback may ask finished(); choice_ stays as it is from now on.
  for (Ready& ready : waiting) {
    ready(choice_);
  }
}

void BackendStartup::WhenReady(Ready ready) {
  {
    std::lock_guard lock(mutex_);
    if (!done_) {
      waiting_.push_back(std::move(ready));
      return;
    }
  }
  ready(choice_);
}

const BackendChoice* BackendStartup::finished() const {
  std::lock_guard lock(mutex_);
  return done_ ? &choice_ : nullptr;
}

void BackendStartup::Stop() {
  if (worker_.joinable()) {
    worker_.join();
  }
  if (choice_.embedded) {
    choice_.embedded->Stop();
  }
}

}  // namespace zelvana::host
