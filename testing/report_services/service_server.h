#pragma once
// The listening side of norvik-test-services: binds one loopback address,
// serves each connection on its own thread (one request, then close), and
// stops on request or when its lifetime is over. In the "off" mode it binds
// without listening, so every connection is refused, as with a server that
// is switched off.
//
// Threads: construct, Open and Run on the main thread; Run joins every
// connection thread before it returns.
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>

#include "testing/report_services/request_store.h"
#include "testing/report_services/service_options.h"

namespace testservices {

class ServiceServer {
 public:
  explicit ServiceServer(const ServiceOptions& options);
  ~ServiceServer();
  ServiceServer(const ServiceServer&) = delete;
  ServiceServer& operator=(const ServiceServer&) = delete;

  bool Open(std::string* error);
  std::string BoundAddress() const;
  void Run(const std::function<bool()>& stop_requested);

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  void Serve(int client_fd);
  void ReapFinishedWorkers(bool all);

  const ServiceOptions options_;
  RequestStore store_;
  int listen_fd_ = -1;
  int bound_port_ = 0;
  std::atomic<bool> stopping_{false};
  std::list<Worker> workers_;
};

}  // namespace testservices
