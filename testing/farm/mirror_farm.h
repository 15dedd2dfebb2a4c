#pragma once
// Ten mirrors on <block>.2 … <block>.11, port 80, all serving one generated
// package; the last one (.11) plays the CDN. By default every slot is an
// nginx mirror with capacity ("/flag.php" answers "10"); a slot can instead
// run a fault mirror or stay down (nothing listens: connections are refused,
// the address still answers pings like every 127.x address).
//
// Construction starts every mirror and returns when all accept connections
// (throws std::runtime_error otherwise, stopping what it started); the
// destructor stops them all.
//
// Threads: one owner thread, which must outlive the farm (see ChildProcess).
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testing/farm/address_block.h"
#include "testing/farm/fault_mirror.h"
#include "testing/farm/nginx_mirror.h"
#include "testing/farm/package_file.h"
#include "testing/farm/request_record.h"
#include "testing/farm/scratch_dir.h"

namespace testfarm {

struct FarmSlot {
  enum class Kind { Nginx, Fault, Down };
  Kind kind = Kind::Nginx;
  uint64_t limit_rate = 0;        // bytes per second per connection (nginx; fault: fault.rate)
  std::string flag_body = "10";   // "/flag.php" body (both kinds)
  // Kind::Fault only: the faults. Address, port, file, name and flag body are
  // filled in by the farm.
  FaultMirrorOptions fault;
};

struct MirrorFarmOptions {
  uint64_t package_size = 16 * PackageFile::kChunkSize + 12345;
  std::string package_name = "NorvikScreenRecorder_Setup.exe";
  uint64_t seed = 1;
  std::array<FarmSlot, 10> slots;  // slot i runs on <block>.(2 + i); slot 9 is the CDN
};

class MirrorFarm {
 public:
  static constexpr int kMirrorCount = 10;
  static constexpr int kFirstHost = 2;  // slot 0 is <block>.2
  static constexpr int kCdnSlot = 9;    // <block>.11

  MirrorFarm(const AddressBlock& block, MirrorFarmOptions options = MirrorFarmOptions());
  ~MirrorFarm();
  MirrorFarm(const MirrorFarm&) = delete;
  MirrorFarm& operator=(const MirrorFarm&) = delete;

  const PackageFile& Package() const { return *package_; }
  const AddressBlock& Block() const { return block_; }

  std::string Host(int slot) const;            // "127.0.5.(2 + slot)"
  std::string Url(int slot) const;             // "http://<host>/download/<name>"
  std::vector<std::string> Urls() const;       // all ten, the CDN last
  std::string CdnUrl() const { return Url(kCdnSlot); }
  std::string CdnMarker() const;               // "//<cdn host>/": marks the CDN in a deployment's markers

  // The running server of a slot, or nullptr (other kind, or down).
  NginxMirror* Nginx(int slot) const;
  FaultMirror* Fault(int slot) const;
  // Requests a slot answered so far (none for a slot that is down).
  std::vector<RequestRecord> Requests(int slot) const;
  // Process ids of every server started (stay valid for checks after Stop).
  std::vector<pid_t> Pids() const;

  // Stops every mirror; idempotent. Request logs stay readable.
  void Stop();

 private:
  void StartSlot(int slot, const FarmSlot& spec);

  AddressBlock block_;
  MirrorFarmOptions options_;
  ScratchDir scratch_;
  std::unique_ptr<PackageFile> package_;
  std::array<std::unique_ptr<NginxMirror>, kMirrorCount> nginx_;
  std::array<std::unique_ptr<FaultMirror>, kMirrorCount> faults_;
};

}  // namespace testfarm
