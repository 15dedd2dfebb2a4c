/*
 * Accepts connections on the thread that calls Run and serves each on a thread of its own. Serve
 * reads the request, gets the planned answer, records both and only then replies or holds the
 * connection. Open must succeed before Run. All threads share the stopping flag; waits for input
 * and the answer delay check it in short slices, so joining does not depend on a client sending
 * something. Workers use the server's options, store and flag, so they are joined before the
 * object goes away.
 */
#include "testing/report_services/service_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "testing/report_services/service_answers.h"

namespace testservices {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollSliceMs = 100;
constexpr size_t kMaxHeadBytes = 65536;
constexpr size_t kMaxBodyBytes = 64u << 20;
constexpr auto kReadTimeout = std::chrono::seconds(30);

// Closes the descriptor on every way out of Serve. Copying is barred because two owners would
// close it twice.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() { close(fd_); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Waits for `events` in short slices so a stopping server is noticed; 0 when
// stopping or past the deadline.
short WaitFor(int fd, short events, Clock::time_point deadline, const std::atomic<bool>& stopping) {
  while (!stopping.load() && Clock::now() < deadline) {
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, kPollSliceMs);
    // poll can report an error or hang-up that was not asked for, so callers must test the bits
    // they need.
    if (ready > 0) return entry.revents;
    // A signal that interrupts poll only starts another slice; other failures are passed on as an
    // error event.
    if (ready < 0 && errno != EINTR) return POLLERR;
  }
  return 0;
}

bool ReadMore(int fd, const std::atomic<bool>& stopping, Clock::time_point deadline, std::string* data) {
  if (!(WaitFor(fd, POLLIN, deadline, stopping) & POLLIN)) return false;
  char buffer[16384];
  const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
  // Zero means the peer has closed its side, which ends reading just as an error does.
  if (got <= 0) return false;
  data->append(buffer, static_cast<size_t>(got));
  return true;
}

bool SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished client
    // into an error return instead of a SIGPIPE.
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Reads head and body. A client that asks "Expect: 100-continue" (libcurl
// does for larger forms) is told to go on at once.
bool ReadRequest(int fd, const std::atomic<bool>& stopping, HttpRequest* request) {
  // One deadline for head and body together, so a client trickling bytes cannot extend it.
  const Clock::time_point deadline = Clock::now() + kReadTimeout;
  std::string data;
  size_t head_end = std::string::npos;
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    // The size is tested before each read, so the data can pass the limit by up to one 16384-byte
    // buffer.
    if (data.size() > kMaxHeadBytes || !ReadMore(fd, stopping, deadline, &data)) return false;
  }
  if (!ParseHead(data.substr(0, head_end + 2), request)) return false;
  // The reads that completed the head may already have brought the start of the body.
  std::string body = data.substr(head_end + 4);
  // A larger Content-Length is read only up to 64 MiB.
  const size_t length = std::min(request->ContentLength(), kMaxBodyBytes);
  if (body.size() < length && request->Header("expect") == "100-continue") {
    SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
  }
  while (body.size() < length) {
    if (!ReadMore(fd, stopping, deadline, &body)) return false;
  }
  // Drops bytes beyond the announced length, as a connection carries one request.
  body.resize(length);
  request->body = body;
  return true;
}

// Holds the connection without answering until the client gives up.
void HoldUntilPeerCloses(int fd, const std::atomic<bool>& stopping) {
  char buffer[1024];
  for (;;) {
    const short revents = WaitFor(fd, POLLIN, Clock::time_point::max(), stopping);
    if (revents == 0) return;
    // Whatever the client still sends is discarded. MSG_DONTWAIT keeps recv from blocking when the
    // event was an error without data.
    if (recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT) == 0 || (revents & (POLLERR | POLLHUP))) return;
  }
}

void SleepUnlessStopping(int delay_ms, const std::atomic<bool>& stopping) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(delay_ms);
  while (!stopping.load() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

ServiceAnswer AnswerFor(const ServiceOptions& options, const HttpRequest& request,
                        const std::vector<FormPart>& parts) {
  switch (options.service) {
    case Service::Stats:
      return StatsAnswer(options, request, parts);
    case Service::Profile:
      return ProfileAnswer(options, request);
    case Service::WebApi:
      return WebApiAnswer(options, request);
  }
  return ServiceAnswer{};
}

}  // namespace

ServiceServer::ServiceServer(const ServiceOptions& options) : options_(options), store_(options.store_dir) {}

// Covers a server destroyed without Run. After Run the worker list is already empty, so only the
// socket is left to close.
ServiceServer::~ServiceServer() {
  stopping_ = true;
  ReapFinishedWorkers(true);
  if (listen_fd_ >= 0) close(listen_fd_);
}

bool ServiceServer::Open(std::string* error) {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  int yes = 1;
  // Lets a restarted server bind the same port while old connections linger in TIME_WAIT.
  setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(options_.port));
  if (inet_pton(AF_INET, options_.address.c_str(), &address.sin_addr) != 1 ||
      bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    *error = "cannot bind " + options_.address + ":" + std::to_string(options_.port) + ": " + std::strerror(errno);
    return false;
  }
  // With port 0 the system picks a free port, so the real number is read back for BoundAddress.
  socklen_t length = sizeof(address);
  getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
  bound_port_ = ntohs(address.sin_port);
  // Switched off: the address is held, but nothing accepts.
  if (options_.mode != "off" && listen(listen_fd_, 64) != 0) {
    *error = std::string("listen: ") + std::strerror(errno);
    return false;
  }
  return true;
}

std::string ServiceServer::BoundAddress() const { return options_.address + ":" + std::to_string(bound_port_); }

void ServiceServer::Run(const std::function<bool()>& stop_requested) {
  const Clock::time_point end = Clock::now() + std::chrono::seconds(options_.lifetime_seconds);
  while (!stop_requested() && Clock::now() < end) {
    // Joins finished threads each round, so they do not pile up over the lifetime.
    ReapFinishedWorkers(false);
    if (options_.mode == "off") {
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollSliceMs));
      continue;
    }
    pollfd entry{listen_fd_, POLLIN, 0};
    // A timeout or an interrupting signal leads back to the loop condition, so a stop request is
    // noticed within about one slice.
    if (poll(&entry, 1, kPollSliceMs) <= 0) continue;
    const int client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // Shared by the thread that sets it and the list entry that reads it. It turns true only after
    // Serve returns, so joining a finished worker hardly waits.
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back(Worker{std::thread([this, client, done] {
                                Serve(client);
                                *done = true;
                              }),
                              done});
  }
  stopping_ = true;
  ReapFinishedWorkers(true);
}

void ServiceServer::Serve(int client_fd) {
  Socket socket(client_fd);
  HttpRequest request;
  if (!ReadRequest(socket.fd(), stopping_, &request)) return;
  std::vector<FormPart> parts;
  // The result is not needed: a body that is not a form leaves parts empty, and the store then
  // keeps it raw.
  ParseMultipart(request.Header("content-type"), request.body, &parts);
  const ServiceAnswer answer = AnswerFor(options_, request, parts);
  // Recorded before anything is sent, so a client that has its answer can already find the request
  // in the log.
  store_.Record(request, parts, answer.status);
  if (answer.status == 0) return HoldUntilPeerCloses(socket.fd(), stopping_);
  SleepUnlessStopping(answer.delay_ms, stopping_);
  SendAll(socket.fd(), HttpResponse(answer.status, answer.content_type, answer.body));
  shutdown(socket.fd(), SHUT_WR);
}

void ServiceServer::ReapFinishedWorkers(bool all) {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (all || it->done->load()) {
      // Must come before the erase, since destroying a joinable std::thread terminates the
      // program.
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace testservices
