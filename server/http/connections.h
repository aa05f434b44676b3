// How connections reach the request threads. cpp-httplib's own loop gives
// every connection a thread from accept to close, so idle keep-alive
// connections and clients that send their headers slowly hold every thread.
// Here one poller thread owns every connection between requests: it reads
// what arrives without blocking and hands a connection to a request thread
// only once a whole request head (and a body of up to 1 MB) is buffered.
// A head must be complete within a short time from its first byte, an idle
// connection is closed after the keep-alive time, and the listen queue is
// long. The request itself (head parsing, body, routing, answer) is still
// httplib's Server::process_request.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace zelvana::server {

struct ConnectionLimits {
  int workers = 32;                                  // request threads
  std::chrono::milliseconds header_timeout{10'000};  // from a head's first byte to its end
  std::chrono::milliseconds idle_timeout{5'000};     // keep-alive wait for the next request
  std::chrono::milliseconds io_timeout{30'000};      // a body read or an answer write stalling
  size_t max_target = 66 * 1024;                     // request target (path and query)
  size_t max_head = 96 * 1024;                       // request line and headers
  size_t max_requests_per_connection = 1000;
  size_t max_connections = 4096;  // open at once; more are closed at accept
};

class HttpServer : public httplib::Server {
 public:
  HttpServer();
  ~HttpServer() override;
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // After bind_to_port / bind_to_any_port, before listen_after_bind:
  // lengthens the listen queue (the library's is 5) and starts the poller and
  // the request threads.
  void Begin(const ConnectionLimits& limits);
  // After stop(): closes waiting connections, lets running requests finish
  // and joins every thread. Idempotent.
  void End();

  struct Connection;

 private:
  // Called by the library's accept loop (its task queue runs it inline):
  // the connection goes to the poller and the accept loop goes on at once.
  bool process_and_close_socket(socket_t sock) override;

  void PollLoop();
  void WorkLoop();
  void Serve(std::unique_ptr<Connection> c);
  void Park(std::unique_ptr<Connection> c);
  void Close(std::unique_ptr<Connection> c);

  ConnectionLimits limits_;
  int epoll_fd_ = -1;
  int wake_fd_ = -1;  // wakes the poller: a connection arrived or parks again
  int stop_fd_ = -1;  // readable once End() starts; ends every wait
  std::atomic<bool> ending_{false};
  std::atomic<size_t> open_{0};  // connections anywhere: queued, parked or served

  std::mutex mutex_;
  std::condition_variable ready_cv_;
  std::deque<std::unique_ptr<Connection>> incoming_;             // for the poller
  std::deque<std::unique_ptr<Connection>> ready_;                // for the request threads
  std::unordered_map<int, std::unique_ptr<Connection>> parked_;  // poller thread only

  std::thread poller_;
  std::vector<std::thread> workers_;
  bool begun_ = false;
  bool ended_ = false;
};

}  // namespace zelvana::server
