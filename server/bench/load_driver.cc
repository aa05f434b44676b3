// Load driver of the backend (on demand: make bench-server-load). Starts a
// zelvana-server program on SQLite in a temporary folder (this build's, or
// the one given with --server-bin, to compare two builds), on loopback only,
// and measures request latency in three phases, each bounded in time:
//   1. idle: one client, requests one after another (the reference);
//   2. 100 keep-alive clients on a mixed workload (pages, one row, inserts,
//      procedures) with a short pause between requests, so most connections
//      sit idle between requests as browsers' do;
//   3. 40 connections that send half a request head and stall, plus 40 idle
//      keep-alive connections, while 8 clients work; and how long the server
//      takes to close a stalled head.
// Targets: phase 2 p99 within 10x of phase 1 p99 and no request over 1 s;
// phase 3 answers every request of the working clients.
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Filled once by Prepare and then shared read-only by every client thread: the loopback port, the
// publishable key, the bearer token, the clinic id and the ids of the 300 patients inserted.
struct Target {
  int port = 0;
  std::string key;
  std::string token;
  std::string clinic;
  std::vector<std::string> patients;
};

// Starts the server program and reads its address from its first lines.
pid_t StartServer(const std::string& bin, const std::string& data, int& port) {
  // The pipe carries the child's standard output back to the parent, which reads it until the
  // server announces its address.
  int out[2];
  if (::pipe(out) != 0) {
    throw std::runtime_error("pipe");
  }
  const pid_t pid = ::fork();
  // In the child, stdout goes to the pipe's write end, and port 0 lets the server choose a free
  // port. If exec fails, the child exits with 127, its stdout closes, and the parent sees end of
  // input.
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::execl(bin.c_str(), bin.c_str(), "--data", data.c_str(), "--port", "0", "--quiet", "--seed",
            "none", "--signin-per-ip", "100000", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[256];
  // The deadline is 60 s. Each poll waits at most 1 s, so a silent child still lets the loop check
  // the deadline.
  const auto until = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < until) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) {
      continue;
    }
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    // A read of 0 or less means the child closed stdout, usually because it exited. Waiting ends
    // here and the code falls through to kill and throw.
    if (n <= 0) {
      break;
    }
    text.append(buffer, static_cast<size_t>(n));
    const size_t at = text.find("serving at http://");
    if (at != std::string::npos) {
      const size_t colon = text.find(':', at + 18);
      const size_t slash = text.find('/', colon);
      if (colon != std::string::npos && slash != std::string::npos) {
        port = std::stoi(text.substr(colon + 1, slash - colon - 1));
        return pid;
      }
    }
  }
  ::kill(pid, SIGTERM);
  // The message includes whatever the child printed, which helps tell a crash from a slow start.
  throw std::runtime_error("the server did not start: " + text);
}

// Every authenticated call sends both headers.
httplib::Headers Headers(const Target& t) {
  return {{"apikey", t.key}, {"Authorization", "Bearer " + t.token}};
}

Target Prepare(int port) {
  Target t;
  t.port = port;
  httplib::Client c("127.0.0.1", port);
  // Responses are not checked for status. A failed call shows up as an exception from Json::parse
  // or from the conversion to string, and main reports it with exit status 2.
  t.key = Json::parse(c.Get("/config.json")->body)["publishableKey"];
  auto up = c.Post("/auth/v1/signup", {{"apikey", t.key}},
                   R"({"email":"load@example.com","password":"Lua1983cao"})", "application/json");
  t.token = Json::parse(up->body)["access_token"];
  t.clinic = Json::parse(c.Post("/rest/v1/rpc/create_clinic", Headers(t),
                                R"({"p_clinic_name":"Carga","p_full_name":"Ana","p_crmv":null})",
                                "application/json")
                             ->body)
                 .get<std::string>();
  Json rows = Json::array();
  // Names run from "Paciente 1000" to "Paciente 1299", and species alternate, starting with "cao"
  // at i = 0.
  for (int i = 0; i < 300; ++i) {
    rows.push_back({{"clinic_id", t.clinic},
                    {"name", "Paciente " + std::to_string(1000 + i)},
                    {"species", i % 2 ? "gato" : "cao"}});
  }
  httplib::Headers h = Headers(t);
  // Together with select=id, this header makes the insert answer with the new rows' ids. The
  // clients' one-row reads pick from these.
  h.emplace("Prefer", "return=representation");
  auto inserted = c.Post("/rest/v1/patients?select=id", h, rows.dump(), "application/json");
  for (const auto& row : Json::parse(inserted->body)) {
    t.patients.push_back(row["id"]);
  }
  return t;
}

// One client: its own keep-alive connection, a mixed workload.
void Client(const Target& t, Clock::time_point until, std::chrono::milliseconds pause,
            unsigned seed, std::vector<double>& latencies, std::atomic<int>& failures) {
  // Each thread has its own client and therefore its own keep-alive connection. The 20 s read
  // timeout turns a stuck request into a failure instead of a hang.
  httplib::Client c("127.0.0.1", t.port);
  c.set_keep_alive(true);
  c.set_tcp_nodelay(true);
  c.set_read_timeout(20);
  std::mt19937 random(seed);
  const httplib::Headers h = Headers(t);
  const std::string page = "/rest/v1/patients?select=id,name,species&clinic_id=eq." + t.clinic +
                           "&order=name.asc,id.asc&limit=50";
  int n = 0;
  while (Clock::now() < until) {
    // The ten kinds give the mix: 0–5 read a 50-row page (60%), 6–7 read one patient (20%), 8
    // inserts a tutor (10%), and 9 calls my_features (10%).
    const int kind = static_cast<int>(random() % 10);
    const auto start = Clock::now();
    auto send = [&]() -> httplib::Result {
      if (kind < 6) {
        return c.Get(page, h);
      }
      if (kind < 8) {
        return c.Get("/rest/v1/patients?select=*&id=eq." + t.patients[random() % t.patients.size()],
                     h);
      }
      if (kind < 9) {
        return c.Post(
            "/rest/v1/tutors", h,
            Json{{"clinic_id", t.clinic}, {"full_name", "Tutor " + std::to_string(++n)}}.dump(),
            "application/json");
      }
      return c.Post("/rest/v1/rpc/my_features", h, "{}", "application/json");
    };
    const httplib::Result res = send();
    // Latency covers only the request, never the pause. A request with no result or a status of
    // 300 or more is counted as a failure and kept out of the percentiles.
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!res || res->status >= 300) {
      ++failures;
    } else {
      latencies.push_back(ms);
    }
    if (pause.count() > 0) {
      // The pause is drawn from [pause/2, pause/2 + pause − 1]. For 200 ms that is 100 to 299 ms,
      // averaging about 200.
      std::this_thread::sleep_for(pause / 2 + std::chrono::milliseconds(random() % pause.count()));
    }
  }
}

// Summary of one phase. Latencies are in milliseconds and cover successful requests only.
struct Figures {
  size_t count = 0;
  double p50 = 0, p99 = 0, max = 0;
  size_t over_1s = 0;
  int failures = 0;
};

Figures Run(const Target& t, int clients, std::chrono::seconds length,
            std::chrono::milliseconds pause) {
  // Each thread writes only its own vector, so no lock is needed; only the failure count is
  // shared, as an atomic. The fixed seeds (1000 + i) repeat each client's sequence of kinds from
  // run to run.
  std::vector<std::vector<double>> each(static_cast<size_t>(clients));
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(clients));
  // All threads share one deadline computed before any starts, so threads created later run
  // slightly shorter.
  const auto until = Clock::now() + length;
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back(Client, std::cref(t), until, pause, 1000u + static_cast<unsigned>(i),
                         std::ref(each[static_cast<size_t>(i)]), std::ref(failures));
  }
  for (auto& th : threads) {
    th.join();
  }
  std::vector<double> all;
  for (const auto& v : each) {
    all.insert(all.end(), v.begin(), v.end());
  }
  std::sort(all.begin(), all.end());
  Figures f;
  f.failures = failures;
  f.count = all.size();
  if (!all.empty()) {
    f.p50 = all[all.size() / 2];
    // The p99 index is size·99/100, capped at the last element. With 250 samples it is 247; p50
    // uses index 125.
    f.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    f.max = all.back();
    f.over_1s = static_cast<size_t>(
        std::count_if(all.begin(), all.end(), [](double ms) { return ms > 1000; }));
  }
  return f;
}

int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void Print(const char* name, const Figures& f) {
  // The widths line up with the header printed in main.
  std::printf("%-44s %7zu %9.2f %9.2f %9.1f %7zu %8d\n", name, f.count, f.p50, f.p99, f.max,
              f.over_1s, f.failures);
}

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGPIPE, SIG_IGN);
  // The default is the server built with this driver. A later --server-bin overrides an earlier
  // one, and a flag without a value is ignored.
  std::string bin = ZELVANA_SERVER_BIN;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--server-bin") {
      bin = argv[i + 1];
    }
  }
  // The folder is named after this process's pid. Removing it first clears anything left behind by
  // an earlier run with the same pid.
  const std::string data =
      std::filesystem::temp_directory_path() / ("zelvana-load-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  int port = 0;
  const pid_t server = StartServer(bin, data, port);
  int status = 0;
  // Everything after the server starts is inside the try, so the server is always stopped and the
  // folder removed. Exit status is 0 when targets are met, 1 when missed, and 2 on error.
  try {
    const Target t = Prepare(port);
    std::printf("server: %s\n%-44s %7s %9s %9s %9s %7s %8s\n", bin.c_str(), "phase", "requests",
                "p50 ms", "p99 ms", "max ms", ">1 s", "failed");
    const Figures idle = Run(t, 1, std::chrono::seconds(5), std::chrono::milliseconds(0));
    Print("1. idle: one client", idle);
    const Figures busy = Run(t, 100, std::chrono::seconds(15), std::chrono::milliseconds(200));
    Print("2. 100 keep-alive clients, mixed", busy);

    // Phase 3: stalled heads and idle connections, then working clients.
    std::vector<int> slow, idle_fds;
    for (int i = 0; i < 40; ++i) {
      const int fd = Connect(port);
      // The head has no closing blank line and ends inside a header value, so the server has to
      // wait for more bytes.
      const std::string half = "GET /auth/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
      if (fd >= 0 && ::send(fd, half.data(), half.size(), 0) > 0) {
        slow.push_back(fd);
      }
      const int keep = Connect(port);
      const std::string whole =
          "GET /auth/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + t.key + "\r\n\r\n";
      if (keep >= 0 && ::send(keep, whole.data(), whole.size(), 0) > 0) {
        idle_fds.push_back(keep);
      }
    }
    // Taken after all 80 connections are open. Both the reported close time and the wait limit
    // count from here, so they include phase 3's 5 s.
    const auto stalled_at = Clock::now();
    const Figures attacked = Run(t, 8, std::chrono::seconds(5), std::chrono::milliseconds(20));
    Print("3. 8 clients beside 40 stalled heads + 40 idle", attacked);
    // How long until the server gives up on a stalled head (bounded wait).
    const auto limit = stalled_at + std::chrono::seconds(35);
    size_t closed = 0;
    char sink[4096];
    std::vector<pollfd> fds;
    fds.reserve(slow.size());
    for (int fd : slow) {
      fds.push_back({fd, POLLIN, 0});
    }
    while (closed < fds.size() && Clock::now() < limit) {
      if (::poll(fds.data(), fds.size(), 200) <= 0) {
        continue;
      }
      for (auto& p : fds) {
        // Setting the entry's fd to -1 makes poll skip it. A stalled socket counts as closed only
        // when recv returns 0 or an error. If the server sends a response first, recv returns
        // bytes and the socket is counted later, once end of input arrives.
        if (p.fd >= 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) &&
            ::recv(p.fd, sink, sizeof sink, MSG_DONTWAIT) <= 0) {
          p.fd = -1;
          ++closed;
        }
      }
    }
    std::printf("stalled heads closed by the server: %zu of %zu after %.1f s\n", closed, fds.size(),
                std::chrono::duration<double>(Clock::now() - stalled_at).count());
    for (int fd : slow) {
      ::close(fd);
    }
    for (int fd : idle_fds) {
      ::close(fd);
    }
    // If the idle phase got no successful answers, the ratio is 0 and the 10x target counts as
    // met.
    const double ratio = idle.p99 > 0 ? busy.p99 / idle.p99 : 0;
    // How many stalled heads the server closed is printed but does not affect the verdict.
    const bool ok = ratio <= 10 && busy.over_1s == 0 && busy.failures == 0 &&
                    attacked.failures == 0 && attacked.count > 0;
    std::printf("p99 under load / idle p99: %.1fx (target <= 10x); requests over 1 s: %zu; %s\n",
                ratio, busy.over_1s, ok ? "targets met" : "TARGETS MISSED");
    status = ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "load driver: " << e.what() << "\n";
    status = 2;
  }
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  // The folder is removed only after waitpid, once the server can no longer write to it.
  std::filesystem::remove_all(data);
  return status;
}
