#include "http/connections.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace zelvana::server {
namespace {

using Clock = std::chrono::steady_clock;

// The library refuses request lines longer than this (compiled into it).
constexpr size_t kLibraryLineLimit = 8000;
// After a refusal written before the request was read, how long its rest is
// read and dropped, so that closing does not reset the connection (which
// would lose the answer) while the client is still sending.
constexpr auto kLinger = std::chrono::seconds(2);
// Status of the last answer written on this thread (the library's logger
// sees every answer, its own refusals included).
thread_local int last_status = 0;
// Reads of a connection go through a buffer of this size.
constexpr size_t kChunk = 16 * 1024;

// The accept loop hands each connection over through its task queue; the
// hand-over only queues it for the poller, so it runs on the accept thread.
class InlineQueue : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};

void AddressOf(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  const int r = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                     : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  if (r == 0 && ::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof host,
                              service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host;
    port = std::atoi(service);
  }
}

// An answer written before the library has the request (a head too large
// for it), in the PostgREST error shape; the connection closes after it.
void WriteBareError(int fd, int status, const char* reason, const char* message) {
  const std::string body =
      std::string(R"({"code":"PGRST100","details":null,"hint":null,"message":")") + message + "\"}";
  const std::string answer =
      "HTTP/1.1 " + std::to_string(status) + " " + reason +
      "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  // Small enough for an empty socket buffer; a client that does not read it
  // loses it.
  (void)!::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Largest body the poller buffers before handing a request over; larger
// ones (uploads) are read by the request thread.
constexpr size_t kMaxBufferedBody = 1024 * 1024;

}  // namespace

struct HttpServer::Connection {
  int fd = -1;
  std::string in;      // bytes read from the client
  size_t pos = 0;      // in[0, pos) are consumed
  size_t scanned = 0;  // in[pos, scanned) holds no head end
  std::string remote_ip, local_ip;
  int remote_port = -1, local_port = -1;
  size_t served = 0;
  Clock::time_point deadline;  // when the poller closes it
  bool head_started = false;   // its deadline is the head's
  bool lingering = false;      // answered and shut for writing; input is discarded until EOF
  size_t need = 0;  // once its head is in: the request's bytes to buffer before handing over
  std::string long_target;  // a target too long for the library, restored in setup

  ~Connection() {
    if (fd >= 0) {
      ::close(fd);
    }
  }
  size_t buffered() const { return in.size() - pos; }
  void Compact() {
    in.erase(0, pos);
    scanned -= std::min(scanned, pos);
    pos = 0;
  }
  // Where the buffered head ends (just past its empty line), or npos.
  size_t HeadEnd() {
    const size_t from = std::max(pos, scanned >= 3 ? scanned - 3 : size_t{0});
    for (size_t i = in.find('\n', from); i != std::string::npos; i = in.find('\n', i + 1)) {
      if ((i >= pos + 1 && in[i - 1] == '\n') ||
          (i >= pos + 2 && in[i - 1] == '\r' && in[i - 2] == '\n')) {
        return i + 1;
      }
    }
    scanned = in.size();
    return std::string::npos;
  }
  bool HeadComplete() { return HeadEnd() != std::string::npos; }
};

namespace {

// The bytes of the request at c.pos to buffer before a request thread gets
// it: its head, and its body when Content-Length announces a small one, so a
// client that stalls inside a body costs no thread either. A chunked body,
// or one the client sends only after "100 Continue", is left to the thread.
size_t RequestBytes(const HttpServer::Connection& c, size_t head_end) {
  const size_t head = head_end - c.pos;
  std::string lower = c.in.substr(c.pos, head);
  for (char& ch : lower) {
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  const size_t at = lower.find("\ncontent-length:");
  if (at == std::string::npos || lower.find("\ntransfer-encoding:") != std::string::npos ||
      lower.find("\nexpect:") != std::string::npos) {
    return head;
  }
  size_t i = at + 16;
  while (i < lower.size() && (lower[i] == ' ' || lower[i] == '\t')) {
    ++i;
  }
  size_t length = 0;
  size_t digits = 0;
  for (; i < lower.size() && std::isdigit(static_cast<unsigned char>(lower[i])) && digits < 10;
       ++i, ++digits) {
    length = length * 10 + static_cast<size_t>(lower[i] - '0');
  }
  return digits == 0 || length > kMaxBufferedBody ? head : head + length;
}

// The library's view of a connection during one request: buffered bytes
// first, then the socket, every wait bounded and cut short by the stop signal.
class ConnectionStream : public httplib::Stream {
 public:
  ConnectionStream(HttpServer::Connection& c, int stop_fd, std::chrono::milliseconds timeout)
      : c_(c), stop_fd_(stop_fd), timeout_ms_(static_cast<int>(timeout.count())) {}

  bool is_readable() const override { return c_.buffered() > 0 || Wait(POLLIN); }
  bool is_writable() const override { return Wait(POLLOUT); }

  ssize_t read(char* ptr, size_t size) override {
    if (c_.buffered() == 0) {
      if (size >= kChunk) {
        return Recv(ptr, size);
      }
      c_.in.resize(kChunk);
      c_.pos = c_.scanned = 0;
      const ssize_t n = Recv(c_.in.data(), kChunk);
      c_.in.resize(n > 0 ? static_cast<size_t>(n) : 0);
      if (n <= 0) {
        return n;
      }
    }
    const size_t n = std::min(size, c_.buffered());
    std::memcpy(ptr, c_.in.data() + c_.pos, n);
    c_.pos += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    for (;;) {
      const ssize_t n = ::send(c_.fd, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n >= 0) {
        return n;
      }
      if (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) && Wait(POLLOUT))) {
        continue;
      }
      return -1;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = c_.remote_ip;
    port = c_.remote_port;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = c_.local_ip;
    port = c_.local_port;
  }
  socket_t socket() const override { return c_.fd; }

 private:
  ssize_t Recv(char* ptr, size_t size) {
    for (;;) {
      const ssize_t n = ::recv(c_.fd, ptr, size, MSG_DONTWAIT);
      if (n >= 0) {
        return n;
      }
      if (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) && Wait(POLLIN))) {
        continue;
      }
      return -1;
    }
  }

  // Waits until the socket is ready; false on timeout, error or stop.
  bool Wait(short events) const {
    pollfd fds[2] = {{c_.fd, events, 0}, {stop_fd_, POLLIN, 0}};
    int r;
    do {
      r = ::poll(fds, 2, timeout_ms_);
    } while (r < 0 && errno == EINTR);
    return r > 0 && (fds[0].revents & (events | POLLHUP | POLLERR)) != 0;
  }

  HttpServer::Connection& c_;
  int stop_fd_;
  int timeout_ms_;
};

}  // namespace

HttpServer::HttpServer() = default;
HttpServer::~HttpServer() { End(); }

void HttpServer::Begin(const ConnectionLimits& limits) {
  limits_ = limits;
  // Connections wait in the kernel's queue while the accept thread hands
  // others over; the library listens with a queue of 5.
  ::listen(svr_sock_, SOMAXCONN);
  epoll_fd_ = ::epoll_create1(EPOLL_CLOEXEC);
  wake_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  stop_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (epoll_fd_ < 0 || wake_fd_ < 0 || stop_fd_ < 0) {
    throw std::runtime_error("cannot create the connection poller");
  }
  epoll_event wake{};
  wake.events = EPOLLIN;
  wake.data.fd = wake_fd_;
  ::epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, wake_fd_, &wake);
  new_task_queue = [] { return new InlineQueue; };
  set_logger(
      [](const httplib::Request&, const httplib::Response& res) { last_status = res.status; });
  begun_ = true;
  poller_ = std::thread([this] { PollLoop(); });
  for (int i = 0; i < std::max(1, limits_.workers); ++i) {
    workers_.emplace_back([this] { WorkLoop(); });
  }
}

void HttpServer::End() {
  if (!begun_ || ended_) {
    return;
  }
  ended_ = true;
  ending_ = true;
  const uint64_t one = 1;
  (void)!::write(stop_fd_, &one, sizeof one);
  (void)!::write(wake_fd_, &one, sizeof one);
  { std::lock_guard lock(mutex_); }
  ready_cv_.notify_all();
  poller_.join();
  for (std::thread& t : workers_) {
    t.join();
  }
  workers_.clear();
  incoming_.clear();
  ready_.clear();
  parked_.clear();
  ::close(epoll_fd_);
  ::close(wake_fd_);
  ::close(stop_fd_);
}

bool HttpServer::process_and_close_socket(socket_t sock) {
  if (ending_ || open_.load() >= limits_.max_connections) {
    ::close(sock);
    return true;
  }
  ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
  const int yes = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  auto c = std::make_unique<Connection>();
  c->fd = sock;
  AddressOf(sock, true, c->remote_ip, c->remote_port);
  AddressOf(sock, false, c->local_ip, c->local_port);
  ++open_;
  Park(std::move(c));
  return true;
}

void HttpServer::Park(std::unique_ptr<Connection> c) {
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(c));
  }
  const uint64_t one = 1;
  (void)!::write(wake_fd_, &one, sizeof one);
}

void HttpServer::Close(std::unique_ptr<Connection> c) {
  c.reset();
  --open_;
}

void HttpServer::PollLoop() {
  std::vector<epoll_event> events(256);
  char buffer[kChunk];
  auto drop = [&](int fd) {
    parked_.erase(fd);  // closing the socket takes it out of the epoll set
    --open_;
  };
  while (!ending_) {
    const int n = ::epoll_wait(epoll_fd_, events.data(), static_cast<int>(events.size()), 100);
    const auto now = Clock::now();
    for (int i = 0; i < n; ++i) {
      const int fd = events[i].data.fd;
      if (fd == wake_fd_) {
        uint64_t count;
        (void)!::read(wake_fd_, &count, sizeof count);
        continue;
      }
      auto it = parked_.find(fd);
      if (it == parked_.end()) {
        continue;
      }
      Connection& c = *it->second;
      if (c.lingering) {
        ssize_t r = 0;
        for (int reads = 0; reads < 64; ++reads) {  // a fast sender cannot hold the poller
          if ((r = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) <= 0) {
            break;
          }
        }
        if (r > 0) {
          continue;
        }
        if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
          drop(fd);
        }
        continue;
      }
      bool closed = false;
      bool complete = false;
      // Read what has arrived, up to the end of the request (a large body
      // stays in the socket for the request thread) or past the largest
      // head allowed.
      auto request_in = [&] {
        if (c.need == 0) {
          const size_t end = c.HeadEnd();
          if (end == std::string::npos) {
            return false;
          }
          c.need = RequestBytes(c, end);
        }
        return c.buffered() >= c.need;
      };
      while (!complete && c.buffered() <= (c.need ? c.need : limits_.max_head)) {
        const ssize_t r = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (r > 0) {
          c.in.append(buffer, static_cast<size_t>(r));
          complete = request_in();
        } else {
          closed = r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
          if (r == 0 || errno != EINTR) {
            break;
          }
        }
      }
      if (complete) {
        c.need = 0;
        std::unique_ptr<Connection> ready = std::move(it->second);
        parked_.erase(it);
        ::epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, fd, nullptr);
        {
          std::lock_guard lock(mutex_);
          ready_.push_back(std::move(ready));
        }
        ready_cv_.notify_one();
      } else if (closed) {
        drop(fd);
      } else if (c.need > 0) {
        // A body arriving: it may take as long as any read between bytes.
        c.deadline = now + limits_.io_timeout;
      } else if (c.buffered() > limits_.max_head) {
        const size_t line = c.in.find('\n', c.pos);
        if (line == std::string::npos || line - c.pos > limits_.max_target + 64) {
          WriteBareError(fd, 414, "URI Too Long", "URI too long");
        } else {
          WriteBareError(fd, 431, "Request Header Fields Too Large", "Request headers too large");
        }
        ::shutdown(fd, SHUT_WR);
        c.lingering = true;
        c.in.clear();
        c.pos = c.scanned = 0;
        c.deadline = now + kLinger;
      } else if (c.buffered() > 0 && !c.head_started) {
        // The head's time counts from its first byte; more bytes do not
        // extend it, so a client trickling its headers is closed in time.
        c.head_started = true;
        c.deadline = now + limits_.header_timeout;
      }
    }
    // Connections handed over or handed back.
    std::deque<std::unique_ptr<Connection>> arrived;
    {
      std::lock_guard lock(mutex_);
      arrived.swap(incoming_);
    }
    for (auto& c : arrived) {
      c->Compact();
      c->head_started = c->buffered() > 0;
      c->deadline = c->lingering
                        ? now + kLinger
                        : now + (c->head_started ? limits_.header_timeout : limits_.idle_timeout);
      epoll_event event{};
      event.events = EPOLLIN | EPOLLRDHUP;
      event.data.fd = c->fd;
      if (::epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, c->fd, &event) != 0) {
        Close(std::move(c));
        continue;
      }
      const int fd = c->fd;
      parked_[fd] = std::move(c);
    }
    // Idle connections and unfinished heads past their time.
    std::vector<int> expired;
    for (const auto& [fd, c] : parked_) {
      if (c->deadline <= now) {
        expired.push_back(fd);
      }
    }
    for (int fd : expired) {
      drop(fd);
    }
  }
  open_ -= parked_.size();
  parked_.clear();
}

void HttpServer::WorkLoop() {
  for (;;) {
    std::unique_ptr<Connection> c;
    {
      std::unique_lock lock(mutex_);
      ready_cv_.wait(lock, [&] { return ending_ || !ready_.empty(); });
      if (ready_.empty()) {
        return;
      }
      c = std::move(ready_.front());
      ready_.pop_front();
    }
    if (ending_) {
      Close(std::move(c));  // not started: the client sees the connection close
    } else {
      Serve(std::move(c));
    }
  }
}

void HttpServer::Serve(std::unique_ptr<Connection> c) {
  ConnectionStream stream(*c, stop_fd_, limits_.io_timeout);
  for (;;) {
    // A whole head is buffered at c->pos. A request line too long for the
    // library goes to it with a short target; setup puts the real one back.
    const size_t line_end = c->in.find('\n', c->pos);
    size_t line_length = line_end - c->pos;
    if (line_length > 0 && c->in[line_end - 1] == '\r') {
      --line_length;
    }
    if (line_length > kLibraryLineLimit) {
      const std::string_view line(c->in.data() + c->pos, line_length);
      const size_t first = line.find(' ');
      const size_t last = line.rfind(' ');
      if (first != std::string_view::npos && last > first + 1) {
        const size_t length = last - first - 1;
        if (length > limits_.max_target) {
          WriteBareError(c->fd, 414, "URI Too Long", "URI too long");
          ::shutdown(c->fd, SHUT_WR);
          c->lingering = true;
          c->in.clear();
          c->pos = c->scanned = 0;
          Park(std::move(c));
          return;
        }
        c->long_target.assign(line.substr(first + 1, length));
        c->in.replace(c->pos + first + 1, length, "/");
      }
    }
    bool set_up = false;
    bool client_closes = false;
    last_status = 0;
    const bool last = ++c->served >= limits_.max_requests_per_connection || ending_;
    const bool written = process_request(stream, last, client_closes, [&](httplib::Request& req) {
      set_up = true;
      // Byte ranges are answered by the handlers that serve bytes
      // (SendBytes); the library would cut any answer, JSON included.
      req.ranges.clear();
      if (req.has_header("Range")) {
        // A part of a compressed answer would not be the part asked for.
        req.headers.erase("Accept-Encoding");
      }
      if (!c->long_target.empty()) {
        req.target = std::move(c->long_target);
        req.path.clear();
        req.params.clear();
        int part = 0;
        httplib::detail::split(req.target.data(), req.target.data() + req.target.size(), '?',
                               [&](const char* b, const char* e) {
                                 if (part == 0) {
                                   req.path = httplib::detail::decode_url(std::string(b, e), false);
                                 } else if (part == 1) {
                                   httplib::detail::parse_query_text(std::string(b, e), req.params);
                                 }
                                 ++part;
                               });
      }
      c->long_target.clear();
    });
    // After a head the library could not read (its 400) what follows is no
    // request: such a connection ends. Every other answer announced
    // keep-alive, so the connection must stay (a client reuses it at once).
    const bool bad_head = !set_up && last_status != 416;
    if (!written || bad_head || client_closes || last || ending_) {
      Close(std::move(c));
      return;
    }
    if (!c->HeadComplete()) {
      Park(std::move(c));
      return;
    }
  }
}

}  // namespace zelvana::server
