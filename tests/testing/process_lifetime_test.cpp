// Servers die with the test that started them, even when the test process
// ends without running a single destructor (a crash).
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "testing/farm/address_block.h"
#include "testing/farm/fault_mirror.h"
#include "testing/farm/nginx_mirror.h"
#include "testing/farm/package_file.h"
#include "testing/farm/scratch_dir.h"

namespace testfarm_test {
namespace {

// Waits for an orphaned server that this process adopted as subreaper.
bool ReapedWithin(pid_t pid, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Runs in a forked child: starts both kinds of server, reports their pids
// through the pipe and dies abruptly, skipping every destructor.
[[noreturn]] void StartServersAndCrash(const testfarm::AddressBlock& block, const std::string& package, int out) {
  try {
    testfarm::FaultMirrorOptions fault;
    fault.address = block.Host(2);
    fault.file_path = package;
    auto* fault_mirror = new testfarm::FaultMirror(fault);
    testfarm::NginxMirrorOptions nginx;
    nginx.address = block.Host(3);
    nginx.package_path = package;
    auto* nginx_mirror = new testfarm::NginxMirror(nginx);
    pid_t pids[2] = {fault_mirror->Pid(), nginx_mirror->Pid()};
    if (write(out, pids, sizeof(pids)) != sizeof(pids)) _exit(2);
  } catch (...) {
    _exit(1);
  }
  _exit(0);
}

TEST(ProcessLifetimeTest, ServersDieWhenTheTestProcessDiesWithoutCleanup) {
  testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(24);
  testfarm::ScratchDir scratch("lifetime-test");
  testfarm::PackageFile package(scratch.File("p.bin"), 4096);
  // Orphans of the crashed child come to us, so we can see them end.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("TMPDIR", scratch.Path().c_str(), 1);  // their scratch folders end with ours
    StartServersAndCrash(block, package.Path(), pipe_fds[1]);
  }
  close(pipe_fds[1]);
  pid_t pids[2] = {0, 0};
  ssize_t got = read(pipe_fds[0], pids, sizeof(pids));
  close(pipe_fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof(pids)));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(ReapedWithin(pids[0], std::chrono::seconds(10))) << "fault mirror outlived its test";
  EXPECT_TRUE(ReapedWithin(pids[1], std::chrono::seconds(10))) << "nginx outlived its test";
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
}  // namespace testfarm_test
