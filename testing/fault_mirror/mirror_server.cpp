#include "testing/fault_mirror/mirror_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "testing/fault_mirror/connection.h"

namespace testmirror {
namespace {

constexpr int kBacklog = 128;
// More open connections than any test makes; beyond it new ones are closed
// at once instead of growing threads without bound.
constexpr size_t kMaxConnections = 512;

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

MirrorServer::MirrorServer(const MirrorOptions& options) : options_(options) {}

MirrorServer::~MirrorServer() {
  stopping_.store(true);
  JoinAllWorkers();
  if (listen_fd_ >= 0) close(listen_fd_);
  if (file_fd_ >= 0) close(file_fd_);
}

bool MirrorServer::Open(std::string* error) {
  if (!OpenPackage(error) || !log_.Open(options_.log_path, error)) return false;
  planner_ = std::make_unique<ResponsePlanner>(options_, file_size_);
  return Bind(error);
}

bool MirrorServer::OpenPackage(std::string* error) {
  file_fd_ = open(options_.file_path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (file_fd_ < 0 || fstat(file_fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    *error = SystemError("cannot open package " + options_.file_path);
    return false;
  }
  file_size_ = static_cast<uint64_t>(info.st_size);
  return true;
}

bool MirrorServer::Bind(std::string* error) {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) {
    *error = SystemError("socket");
    return false;
  }
  // Tests restart mirrors on the same address right after the last one
  // closed its connections; TIME_WAIT must not block the new bind.
  int yes = 1;
  setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(options_.port));
  inet_pton(AF_INET, options_.address.c_str(), &address.sin_addr);
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    *error = SystemError("cannot bind " + options_.address + ":" + std::to_string(options_.port));
    return false;
  }
  socklen_t length = sizeof(address);
  getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
  bound_port_ = ntohs(address.sin_port);
  // A bound socket that never listens holds the address, and the kernel
  // answers every connection attempt with a reset: "connection refused" at
  // once, which is what a dead mirror looks like to a client.
  if (!options_.refuse && listen(listen_fd_, kBacklog) != 0) {
    *error = SystemError("listen");
    return false;
  }
  return true;
}

std::string MirrorServer::BoundAddress() const { return options_.address + ":" + std::to_string(bound_port_); }

void MirrorServer::Run(const std::function<bool()>& stop_requested) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(options_.lifetime_seconds);
  while (!stop_requested() && std::chrono::steady_clock::now() < end) {
    ReapFinishedWorkers();
    if (options_.refuse) {
      poll(nullptr, 0, 100);
      continue;
    }
    pollfd entry{listen_fd_, POLLIN, 0};
    if (poll(&entry, 1, 100) > 0 && (entry.revents & POLLIN)) AcceptOne();
  }
  stopping_.store(true);
  JoinAllWorkers();
}

void MirrorServer::AcceptOne() {
  int client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  if (workers_.size() >= kMaxConnections) {
    close(client);
    return;
  }
  auto done = std::make_shared<std::atomic<bool>>(false);
  Worker worker;
  worker.done = done;
  worker.thread = std::thread([this, client, done] {
    ConnectionContext context{options_, *planner_, log_, file_fd_, stopping_};
    ServeConnection(client, context);
    done->store(true);
  });
  workers_.push_back(std::move(worker));
}

void MirrorServer::ReapFinishedWorkers() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->done->load()) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

void MirrorServer::JoinAllWorkers() {
  for (Worker& worker : workers_) {
    if (worker.thread.joinable()) worker.thread.join();
  }
  workers_.clear();
}

}  // namespace testmirror
