#include "testing/fault_mirror/connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace testmirror {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollSliceMs = 100;
constexpr size_t kMaxHeadBytes = 16384;
constexpr auto kHeadTimeout = std::chrono::seconds(10);
// A client that takes nothing for this long has gone; its thread gives up.
constexpr auto kSendIdleTimeout = std::chrono::seconds(60);
constexpr uint64_t kSliceBytes = 65536;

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

// Waits for `events` on the socket in short slices so a stopping server is
// noticed. Returns the revents, or 0 when stopping or past `deadline`.
short WaitFor(int fd, short events, Clock::time_point deadline, const std::atomic<bool>& stopping) {
  while (!stopping.load() && Clock::now() < deadline) {
    pollfd entry{fd, events, 0};
    int ready = poll(&entry, 1, kPollSliceMs);
    if (ready > 0) return entry.revents;
    if (ready < 0 && errno != EINTR) return POLLERR;
  }
  return 0;
}

bool ReadHead(int fd, const std::atomic<bool>& stopping, std::string* head) {
  const Clock::time_point deadline = Clock::now() + kHeadTimeout;
  char buffer[4096];
  while (head->size() < kMaxHeadBytes) {
    if (!(WaitFor(fd, POLLIN, deadline, stopping) & POLLIN)) return false;
    ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
    if (got <= 0) return false;
    head->append(buffer, static_cast<size_t>(got));
    size_t end = head->find("\r\n\r\n");
    if (end == std::string::npos) end = head->find("\n\n");
    if (end != std::string::npos) return true;
  }
  return false;
}

bool SendAll(int fd, const char* data, size_t size, const std::atomic<bool>& stopping) {
  Clock::time_point deadline = Clock::now() + kSendIdleTimeout;
  while (size > 0) {
    short revents = WaitFor(fd, POLLOUT, deadline, stopping);
    if (!(revents & POLLOUT) || (revents & (POLLERR | POLLHUP))) return false;
    ssize_t sent = send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
    deadline = Clock::now() + kSendIdleTimeout;
  }
  return true;
}

// Holds a stalled connection open, reading and discarding, until the client
// closes it or the server stops.
void HoldUntilPeerCloses(int fd, const std::atomic<bool>& stopping) {
  const Clock::time_point forever = Clock::time_point::max();
  char buffer[1024];
  while (true) {
    short revents = WaitFor(fd, POLLIN, forever, stopping);
    if (revents == 0) return;
    if (recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT) == 0 || (revents & (POLLERR | POLLHUP))) return;
  }
}

// Keeps the average rate of one response at or below `rate` bytes per second.
class Pacer {
 public:
  Pacer(uint64_t rate, uint64_t send_size) : rate_(rate), send_size_(send_size), start_(Clock::now()) {}

  uint64_t SliceBytes() const {
    if (send_size_ > 0) return std::min(send_size_, kSliceBytes);
    return rate_ == 0 ? kSliceBytes : std::clamp<uint64_t>(rate_ / 10, 1, kSliceBytes);
  }

  // False when the server began stopping while waiting.
  bool WaitAfter(uint64_t total_sent, const std::atomic<bool>& stopping) const {
    if (rate_ == 0) return true;
    auto due = start_ + std::chrono::microseconds(total_sent * 1000000 / rate_);
    while (Clock::now() < due) {
      if (stopping.load()) return false;
      std::this_thread::sleep_for(std::min<Clock::duration>(due - Clock::now(), std::chrono::milliseconds(100)));
    }
    return true;
  }

 private:
  uint64_t rate_;
  uint64_t send_size_;
  Clock::time_point start_;
};

// Sleeps until `delay` has passed, in short slices so a stopping server is
// not held up; false when it began stopping meanwhile.
bool WaitOut(std::chrono::milliseconds delay, const std::atomic<bool>& stopping) {
  const Clock::time_point due = Clock::now() + delay;
  while (Clock::now() < due) {
    if (stopping.load()) return false;
    std::this_thread::sleep_for(std::min<Clock::duration>(due - Clock::now(), std::chrono::milliseconds(kPollSliceMs)));
  }
  return true;
}

void Corrupt(const ResponsePlan& plan, uint64_t offset, std::vector<char>* block) {
  uint64_t begin = std::max(offset, plan.corrupt_begin);
  uint64_t end = std::min(offset + block->size(), plan.corrupt_end);
  for (uint64_t at = begin; at < end; ++at) (*block)[at - offset] = static_cast<char>(~(*block)[at - offset]);
}

bool ReadBody(const ResponsePlan& plan, int file_fd, uint64_t sent, uint64_t count, std::vector<char>* block) {
  block->resize(count);
  if (!plan.file_body) {
    std::copy_n(plan.text_body.begin() + static_cast<std::ptrdiff_t>(sent), count, block->begin());
    return true;
  }
  uint64_t offset = plan.file_first + sent;
  ssize_t got = pread(file_fd, block->data(), count, static_cast<off_t>(offset));
  if (got != static_cast<ssize_t>(count)) return false;
  Corrupt(plan, offset, block);
  return true;
}

// Sends up to `limit` body bytes; returns how many went out.
uint64_t SendBody(int fd, const ResponsePlan& plan, uint64_t limit, ConnectionContext& context) {
  Pacer pacer(context.options.rate, context.options.send_size);
  std::vector<char> block;
  uint64_t sent = 0;
  while (sent < limit) {
    uint64_t count = std::min(pacer.SliceBytes(), limit - sent);
    if (!ReadBody(plan, context.file_fd, sent, count, &block)) break;
    if (!SendAll(fd, block.data(), block.size(), context.stopping)) break;
    sent += count;
    if (!pacer.WaitAfter(sent, context.stopping)) break;
  }
  return sent;
}

uint64_t BodyLimit(const ResponsePlan& plan) {
  uint64_t limit = plan.BodyLength();
  if (plan.drop_after) limit = std::min(limit, *plan.drop_after);
  if (plan.stall) limit = std::min(limit, plan.stall_after);
  return limit;
}

uint64_t CarryOut(int fd, const ResponsePlan& plan, ConnectionContext& context) {
  if (plan.stall && plan.stall_silent) {
    HoldUntilPeerCloses(fd, context.stopping);
    return 0;
  }
  if (!SendAll(fd, plan.head.data(), plan.head.size(), context.stopping)) return 0;
  uint64_t sent = SendBody(fd, plan, BodyLimit(plan), context);
  if (plan.stall) HoldUntilPeerCloses(fd, context.stopping);
  // A dropped or finished response both end with an orderly close; a dropped
  // one simply ends before its Content-Length is reached.
  shutdown(fd, SHUT_WR);
  return sent;
}

}  // namespace

void ServeConnection(int client_fd, ConnectionContext& context) {
  Socket socket(client_fd);
  std::string head;
  if (!ReadHead(socket.fd(), context.stopping, &head)) return;
  HttpRequest request;
  bool parsed = ParseRequestHead(head, &request);
  ResponsePlan plan = parsed ? context.planner.Plan(request) : context.planner.PlanBadRequest();
  // The delay stands for a long round trip, so it holds every answer, the
  // silent stall and the error pages included; a server that stops meanwhile
  // still logs the request, with nothing sent.
  const bool waited = WaitOut(std::chrono::milliseconds(context.options.delay_ms), context.stopping);
  uint64_t sent = waited ? CarryOut(socket.fd(), plan, context) : 0;
  context.log.Record(parsed ? request.method : "-", parsed ? request.path : "-",
                     request.has_range ? request.range : "-", plan.status, sent);
}

}  // namespace testmirror
