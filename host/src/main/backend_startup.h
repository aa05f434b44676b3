// The backend's start on a worker thread, so that the window and the page never wait for it:
// whoever needs its settings (zelvana://app/config.json) waits for them instead. Platform-free.
#ifndef ZELVANA_HOST_MAIN_BACKEND_STARTUP_H_
#define ZELVANA_HOST_MAIN_BACKEND_STARTUP_H_

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "main/embedded_backend.h"

namespace zelvana::host {

class BackendStartup {
 public:
  using Start = std::function<BackendChoice()>;
  using Ready = std::function<void(const BackendChoice&)>;

  // Runs `plan` (StartBackend): on a worker thread when it starts the embedded backend (opening
  // its data, loading the seed and binding take a few hundred milliseconds), else at once.
  explicit BackendStartup(BackendPlan plan);
  // Runs `start` on a worker thread. `start` must not throw.
  explicit BackendStartup(Start start);
  // Stop().
  ~BackendStartup();
  BackendStartup(const BackendStartup&) = delete;
  BackendStartup& operator=(const BackendStartup&) = delete;

  // Calls `ready` once with the started choice (its `settings` nullopt when there is no
  // backend, its `message` the line for the log): at once, on the calling thread, when the start
  // has finished; else later, on the worker thread.
  void WhenReady(Ready ready);

  // The choice when the start has finished, else nullptr. Never blocks.
  const BackendChoice* finished() const;

  // Waits for the start to finish, then stops the embedded backend (finishing running requests).
  // Afterwards `finished()` still describes the choice but no backend runs.
  void Stop();

 private:
  void Finish(BackendChoice choice);

  mutable std::mutex mutex_;
  bool done_ = false;     // guarded by mutex_; once true, choice_ no longer changes until Stop
  BackendChoice choice_;  // written once, under mutex_, before done_
  std::vector<Ready> waiting_;  // guarded by mutex_
  std::thread worker_;
};

}  // namespace zelvana::host

#endif  // ZELVANA_HOST_MAIN_BACKEND_STARTUP_H_
