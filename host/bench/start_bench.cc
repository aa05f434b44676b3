// The host's start benchmark: time from starting a program to its first frame drawn after the
// page loaded, for zelvana against a bare WebKitGTK window loading a blank page (bare_webview),
// side by side in one run on one display. Runs under xvfb-run (see host.mk).
//
//   host_start_bench --zelvana PATH --bare PATH [--before PATH] [--rounds N]
//
// zelvana is measured on a first launch (a new data folder: the catalogue seed loads) and on a
// later launch (a data folder that already holds the seed). --before adds another zelvana build
// to the same rounds, so a change is compared on the same machine load. Each round runs every
// variant once, in a rotated order; every run gets its own HOME and XDG folders.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kPaintedLine = "zelvana-startup: page-painted";
constexpr const char* kBackendLine = "zelvana: embedded backend at";
constexpr int kTimeoutMs = 30000;

struct Run {
  double painted_ms = -1;  // from the spawn to the page-painted line
  double backend_ms = -1;  // from the spawn to the backend's log line (zelvana only)
};

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Starts `binary` with `home` as HOME and XDG folders, in a process group of its own (WebKit's
// helpers join it), and reads its standard error until the page is painted and, when
// `wait_backend`, the backend has logged that it serves. Then stops the whole group.
std::optional<Run> Measure(const std::string& binary, const fs::path& home, bool wait_backend) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    return std::nullopt;
  }
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    return std::nullopt;
  }
  if (pid == 0) {
    setpgid(0, 0);
    dup2(pipe_fds[1], STDERR_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("ZELVANA_STARTUP_TRACE", "1", 1);
    for (const char* name : {"ZELVANA_BACKEND_URL", "ZELVANA_PUBLISHABLE_KEY", "ZELVANA_DATA_DIR",
                             "ZELVANA_SEED_DIR", "ZELVANA_PUBLIC_WEB_ADDRESS"}) {
      unsetenv(name);
    }
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid, pid);
  close(pipe_fds[1]);
  Run run;
  std::string pending;
  std::string log;
  char buffer[4096];
  while (run.painted_ms < 0 || (wait_backend && run.backend_ms < 0)) {
    const int left = kTimeoutMs - static_cast<int>(Since(start));
    pollfd item{pipe_fds[0], POLLIN, 0};
    if (left <= 0 || poll(&item, 1, left) <= 0) {
      break;
    }
    const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
    if (got <= 0) {
      break;
    }
    const double now_ms = Since(start);
    pending.append(buffer, static_cast<size_t>(got));
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      log += line + "\n";
      if (run.painted_ms < 0 && line.starts_with(kPaintedLine)) {
        run.painted_ms = now_ms;
      }
      if (run.backend_ms < 0 && line.starts_with(kBackendLine)) {
        run.backend_ms = now_ms;
      }
    }
  }
  kill(-pid, SIGTERM);
  close(pipe_fds[0]);
  waitpid(pid, nullptr, 0);
  // WebKit's helpers leave once their parent is gone; give the group a moment, then insist.
  usleep(100 * 1000);
  kill(-pid, SIGKILL);
  if (run.painted_ms < 0 || (wait_backend && run.backend_ms < 0)) {
    std::fprintf(stderr, "%s did not paint%s within %d ms:\n%s", binary.c_str(),
                 wait_backend ? " and start its backend" : "", kTimeoutMs, log.c_str());
    return std::nullopt;
  }
  return run;
}

struct Variant {
  Variant(std::string name, std::string binary, bool zelvana, bool first_launch)
      : name(std::move(name)),
        binary(std::move(binary)),
        zelvana(zelvana),
        first_launch(first_launch) {}

  std::string name;
  std::string binary;
  bool zelvana;
  bool first_launch;
  fs::path kept_home;  // later launches: prepared once, reused
  std::vector<Run> runs;
};

double Median(std::vector<double> values) {
  if (values.empty()) {
    return -1;
  }
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string zelvana;
  std::string before;
  std::string bare;
  int rounds = 15;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--zelvana") {
      zelvana = argv[i + 1];
    } else if (flag == "--before") {
      before = argv[i + 1];
    } else if (flag == "--bare") {
      bare = argv[i + 1];
    } else if (flag == "--rounds") {
      rounds = std::max(1, std::atoi(argv[i + 1]));
    }
  }
  if (zelvana.empty() || bare.empty() || getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr,
                 "usage (with a display, e.g. under xvfb-run): host_start_bench --zelvana PATH "
                 "--bare PATH [--before PATH] [--rounds N]\n");
    return 2;
  }
  char root_template[] = "/tmp/zelvana-start-bench-XXXXXX";
  if (mkdtemp(root_template) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path root = root_template;

  std::vector<Variant> variants;
  variants.emplace_back("bare WebKitGTK, blank page", bare, false, false);
  auto add_zelvana = [&](const std::string& label, const std::string& binary) {
    variants.emplace_back(label + ", first launch", binary, true, true);
    variants.emplace_back(label + ", later launch", binary, true, false);
  };
  add_zelvana("zelvana", zelvana);
  if (!before.empty()) {
    add_zelvana("zelvana before", before);
  }

  int status = 0;
  int home_number = 0;
  auto new_home = [&] { return root / ("home-" + std::to_string(home_number++)); };
  // Warm-up (unmeasured): fills the page cache and prepares the later launches' data folders.
  for (Variant& variant : variants) {
    const fs::path home = new_home();
    if (!variant.zelvana || !variant.first_launch) {
      variant.kept_home = home;
    }
    if (!Measure(variant.binary, home, variant.zelvana)) {
      status = 1;
    }
  }
  for (int round = 0; round < rounds && status == 0; ++round) {
    for (size_t i = 0; i < variants.size(); ++i) {
      Variant& variant = variants[(i + static_cast<size_t>(round)) % variants.size()];
      const fs::path home = variant.kept_home.empty() ? new_home() : variant.kept_home;
      std::optional<Run> run = Measure(variant.binary, home, variant.zelvana);
      if (!run) {
        status = 1;
        break;
      }
      variant.runs.push_back(*run);
      if (variant.kept_home.empty()) {
        fs::remove_all(home);
      }
    }
  }
  std::error_code ignored;
  fs::remove_all(root, ignored);
  if (status != 0) {
    return status;
  }

  std::vector<double> bare_times;
  for (const Run& run : variants[0].runs) {
    bare_times.push_back(run.painted_ms);
  }
  const double bare_median = Median(bare_times);
  std::printf("host start, %d rounds, ms from spawn (median [min-max]):\n", rounds);
  std::printf("%-38s %26s %12s %22s\n", "program", "page painted", "x bare", "backend serving");
  for (const Variant& variant : variants) {
    std::vector<double> painted;
    std::vector<double> backend;
    for (const Run& run : variant.runs) {
      painted.push_back(run.painted_ms);
      if (run.backend_ms >= 0) {
        backend.push_back(run.backend_ms);
      }
    }
    const auto [low, high] = std::minmax_element(painted.begin(), painted.end());
    char range[64];
    std::snprintf(range, sizeof range, "%.0f [%.0f-%.0f]", Median(painted), *low, *high);
    char backend_text[32] = "-";
    if (!backend.empty()) {
      std::snprintf(backend_text, sizeof backend_text, "%.0f", Median(backend));
    }
    std::printf("%-38s %26s %11.2fx %22s\n", variant.name.c_str(), range,
                Median(painted) / bare_median, backend_text);
  }
  return 0;
}
