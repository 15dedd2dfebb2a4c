#include "testing/farm/address_block.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testfarm {
namespace {

// Shared by every user of the machine; sticky like /tmp itself.
constexpr char kLockFolder[] = "/tmp/norvik-test-blocks";

std::string PrefixOf(int number) { return "127." + std::to_string(number / 256) + "." + std::to_string(number % 256); }

}  // namespace

// An flock on the block's lock file. flock belongs to the open file, so a
// second open and flock in the same process would wait on itself: one Lock
// per block and process, shared through the registry below.
struct AddressBlock::Lock {
  int fd = -1;
  ~Lock() {
    if (fd >= 0) close(fd);  // releases the flock
  }
};

AddressBlock AddressBlock::ForSuite(int number, std::chrono::seconds wait) {
  if (number < kFirstNumber || number > kLastNumber)
    throw std::runtime_error("address block " + std::to_string(number) + " is outside 1..65279");
  static std::mutex registry_mutex;
  static std::map<int, std::weak_ptr<Lock>> registry;
  std::lock_guard<std::mutex> guard(registry_mutex);
  if (auto held = registry[number].lock()) return AddressBlock(number, held);

  mkdir(kLockFolder, 01777);
  chmod(kLockFolder, 01777);
  std::string path = std::string(kLockFolder) + "/" + PrefixOf(number) + ".lock";
  auto lock = std::make_shared<Lock>();
  lock->fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (lock->fd < 0) throw std::runtime_error("cannot open " + path);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (flock(lock->fd, LOCK_EX | LOCK_NB) != 0) {
    if (std::chrono::steady_clock::now() >= deadline)
      throw std::runtime_error("address block " + PrefixOf(number) + ".0/24 stayed busy (" + path + ")");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  registry[number] = lock;
  return AddressBlock(number, lock);
}

std::string AddressBlock::PrefixFor(int number) { return PrefixOf(number); }

std::string AddressBlock::Prefix() const { return PrefixOf(number_); }

std::string AddressBlock::Host(int last_octet) const {
  if (last_octet < 1 || last_octet > 254) throw std::runtime_error("host number outside 1..254");
  return Prefix() + "." + std::to_string(last_octet);
}

}  // namespace testfarm
