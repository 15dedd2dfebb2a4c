/*
 * Runs the service program as a child process for a test and reads back what it recorded. The
 * constructor starts it with a scratch folder as its store and returns only after its READY line,
 * so a test can connect at once. Requests parses requests.log afresh on each call and loads the
 * content files belonging to each line. The child is stopped by Stop, which the destructor also
 * calls.
 */
#include "testing/report_services/test_service.h"

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "testing/farm/child_process.h"
#include "testing/farm/scratch_dir.h"

namespace testservices {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(5);
constexpr auto kStopGrace = std::chrono::seconds(5);

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// "name[file]" -> "name".
std::string PartName(const std::string& entry) { return entry.substr(0, entry.find('[')); }

ReceivedRequest ParseLogLine(const std::string& line, const std::string& folder) {
  ReceivedRequest request;
  std::istringstream fields(line);
  std::string parts;
  fields >> request.number >> request.method >> request.target >> request.status >> parts;
  const std::string prefix = folder + "/" + std::to_string(request.number);
  // A dash stands for no form parts, in which case the raw body was stored instead.
  if (parts == "-") {
    request.body = ReadAll(prefix + ".body");
    return request;
  }
  std::istringstream list(parts);
  std::string entry;
  while (std::getline(list, entry, ',')) {
    request.parts.push_back(entry);
    // The list keeps the whole entry, while the content is keyed by the bare name. For request 3,
    // an entry json_data[a.json] is read from 3.json_data.
    request.contents[PartName(entry)] = ReadAll(prefix + "." + PartName(entry));
  }
  return request;
}

}  // namespace

std::string TestService::ProgramPath() {
  const char* configured = std::getenv("NORVIK_TEST_SERVICES");
  // A variable that is set but empty falls back to the built-in path.
  return configured && *configured ? configured : NORVIK_TEST_SERVICES_PATH;
}

TestService::TestService(TestServiceOptions options) : options_(std::move(options)) {
  scratch_ = std::make_unique<testfarm::ScratchDir>("test-service");
  testfarm::ChildProcess::Launch launch;
  launch.argv = {ProgramPath(), "--service", options_.service, "--address", options_.address,
                 "--store", scratch_->Path()};
  if (!options_.mode.empty()) launch.argv.insert(launch.argv.end(), {"--mode", options_.mode});
  // These come last, and the service's parser keeps the last value of a repeated flag, so a test
  // can override what is set above.
  launch.argv.insert(launch.argv.end(), options_.extra_args.begin(), options_.extra_args.end());
  launch.output_path = scratch_->File("server.err");
  launch.capture_stdout = true;
  process_ = std::make_unique<testfarm::ChildProcess>(launch);
  std::string line;
  if (!process_->ReadLine(&line, kStartTimeout) || line.compare(0, 6, "READY ") != 0) {
    // The destructor does not run when a constructor throws, so the child is stopped here.
    process_->Stop(SIGTERM, kStopGrace);
    throw std::runtime_error("TestService " + options_.address + " did not start: " + line + "\n" +
                             ReadAll(scratch_->File("server.err")));
  }
}

TestService::~TestService() { Stop(); }

std::string TestService::Url(const std::string& path) const { return "http://" + options_.address + path; }

std::vector<ReceivedRequest> TestService::Requests() const {
  std::vector<ReceivedRequest> requests;
  std::ifstream log(scratch_->File("requests.log"));
  std::string line;
  while (std::getline(log, line)) {
    if (!line.empty()) requests.push_back(ParseLogLine(line, scratch_->Path()));
  }
  return requests;
}

void TestService::Stop() { process_->Stop(SIGTERM, kStopGrace); }

}  // namespace testservices
