#pragma once
// Loopback address blocks for tests. Block n is 127.(n / 256).(n % 256).0/24;
// block 0 (127.0.0.0/24) belongs to the demo deployment and is never handed
// out. testing/README.md lists which suites own which numbers.
//
// ctest runs the cases of one test executable as separate processes, possibly
// at the same time, so a block is also a lock: `ForSuite` waits (bounded) until
// no other process holds the same block, and the block is free again when the
// last copy of the object dies or the process ends (crashes included).
// Within one process, copies share the lock; a process may hold several
// blocks.
//
// Threads: `ForSuite` may be called from any thread; a block object is
// immutable afterwards.
#include <chrono>
#include <memory>
#include <string>

namespace testfarm {

class AddressBlock {
 public:
  static constexpr int kFirstNumber = 1;
  static constexpr int kLastNumber = 65279;  // 127.254.255.0/24

  // Claims block `number`; throws std::runtime_error for a number outside
  // [kFirstNumber, kLastNumber] or when another process holds the block for
  // longer than `wait`.
  static AddressBlock ForSuite(int number, std::chrono::seconds wait = std::chrono::seconds(240));

  // "127.0.5" for 5: the mapping alone, without claiming the block.
  static std::string PrefixFor(int number);

  int Number() const { return number_; }
  // "127.0.5" for block 5.
  std::string Prefix() const;
  // "127.0.5.<last_octet>"; last_octet in 1..254.
  std::string Host(int last_octet) const;

 private:
  struct Lock;
  AddressBlock(int number, std::shared_ptr<Lock> lock) : number_(number), lock_(std::move(lock)) {}

  int number_;
  std::shared_ptr<Lock> lock_;
};

}  // namespace testfarm
