#pragma once
// norvik-test-services started by a test: one statistics endpoint,
// user-profile service or web API server on a loopback address, answering
// by its mode, with what it received readable through Requests().
//
// The constructor returns once the server printed its READY line (throws
// std::runtime_error with the server's output otherwise); the destructor
// stops it. The server dies with the thread that started it.
//
// Threads: one owner thread, which must outlive the server; Requests() may
// be called while the server runs.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testfarm {
class ChildProcess;
class ScratchDir;
}  // namespace testfarm

namespace testservices {

// One request as the server recorded it (see request_store.h).
struct ReceivedRequest {
  int number = 0;
  std::string method;
  std::string target;
  int status = 0;                  // 0: not answered (hang)
  std::vector<std::string> parts;  // "name" or "name[filename]", in order
  std::map<std::string, std::string> contents;  // part name -> content
  std::string body;                // a request that was not a form
};

struct TestServiceOptions {
  std::string service;  // "stats", "profile" or "webapi"
  std::string address;
  std::string mode;     // empty: the service's default
  std::vector<std::string> extra_args;  // e.g. {"--delay-ms", "500"}
};

class TestService {
 public:
  explicit TestService(TestServiceOptions options);
  ~TestService();
  TestService(const TestService&) = delete;
  TestService& operator=(const TestService&) = delete;

  // $NORVIK_TEST_SERVICES, else the program built with this fixture.
  static std::string ProgramPath();

  // "http://<address>" + path.
  std::string Url(const std::string& path) const;
  std::vector<ReceivedRequest> Requests() const;
  void Stop();

 private:
  TestServiceOptions options_;
  std::unique_ptr<testfarm::ScratchDir> scratch_;
  std::unique_ptr<testfarm::ChildProcess> process_;
};

}  // namespace testservices
