#pragma once
// The test mirror's listening side: binds one loopback address, accepts
// connections and gives each its own thread, until asked to stop or until
// its lifetime is over.
//
// Threads: construct, `Open` and `Run` on one thread (the program's main
// thread). `Run` returns only after every connection thread has been joined.
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>

#include "testing/fault_mirror/mirror_options.h"
#include "testing/fault_mirror/request_log.h"
#include "testing/fault_mirror/response_plan.h"

namespace testmirror {

class MirrorServer {
 public:
  explicit MirrorServer(const MirrorOptions& options);
  ~MirrorServer();
  MirrorServer(const MirrorServer&) = delete;
  MirrorServer& operator=(const MirrorServer&) = delete;

  // Opens the package and the log and binds the address (listening unless
  // refusing). False with `error` on any failure.
  bool Open(std::string* error);

  // "address:port" as bound (the real port when 0 was asked for).
  std::string BoundAddress() const;

  // Serves until `stop_requested` returns true or the lifetime ends; polled
  // every 100 ms.
  void Run(const std::function<bool()>& stop_requested);

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  bool OpenPackage(std::string* error);
  bool Bind(std::string* error);
  void AcceptOne();
  void ReapFinishedWorkers();
  void JoinAllWorkers();

  const MirrorOptions options_;
  int file_fd_ = -1;
  uint64_t file_size_ = 0;
  int listen_fd_ = -1;
  int bound_port_ = 0;
  RequestLog log_;
  std::unique_ptr<ResponsePlanner> planner_;
  std::atomic<bool> stopping_{false};
  std::list<Worker> workers_;
};

}  // namespace testmirror
