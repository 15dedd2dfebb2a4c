#pragma once
// A real nginx serving one package as a mirror: "/download/<name>" with byte
// ranges (optionally rate-limited per connection) and "/flag.php" with a
// fixed body. Everything nginx writes (configuration, pid, logs, temp files)
// lives in the mirror's own scratch folder.
//
// The constructor returns once nginx accepts connections and throws
// std::runtime_error (with nginx's error log) when it does not within a few
// seconds. The destructor stops it (SIGTERM, then SIGKILL).
//
// Threads: one owner thread, which must outlive the mirror (see
// ChildProcess). Requests() may be called while the mirror runs.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testing/farm/request_record.h"

namespace testfarm {

class ChildProcess;
class ScratchDir;

struct NginxMirrorOptions {
  std::string address;       // 127.x.y.z (loopback only)
  int port = 80;
  std::string package_path;  // the file served
  std::string package_name;  // served as /download/<name>; default: base name of package_path
  std::string flag_body = "10";  // "/flag.php"; "1…" with at least 2 characters means capacity left
  uint64_t limit_rate = 0;   // bytes per second per connection; 0 = unlimited
  bool master_process = false;  // off: one process, nothing left behind by a crash
  // Both set: serve HTTPS with this certificate (PEM, chain included) and key
  // instead of HTTP; set `port` too (443 for the usual URL).
  std::string tls_certificate{};
  std::string tls_key{};
  // Set: "/download/<name>" answers 302 with this Location instead of the
  // file (a mirror that hands its clients on to another address).
  std::string redirect_url{};
};

class NginxMirror {
 public:
  static constexpr const char* kNginxPath = "/usr/sbin/nginx";

  explicit NginxMirror(NginxMirrorOptions options);
  ~NginxMirror();
  NginxMirror(const NginxMirror&) = delete;
  NginxMirror& operator=(const NginxMirror&) = delete;

  const std::string& Host() const { return options_.address; }
  // "http://<address>/download/<name>" (":<port>" only when not 80), or
  // "https://..." (":<port>" only when not 443) for a TLS mirror.
  std::string Url() const;
  pid_t Pid() const;
  std::vector<RequestRecord> Requests() const;
  const std::string& ScratchPath() const;

  // Stops nginx; idempotent.
  void Stop();

 private:
  std::string WriteConfig() const;
  [[noreturn]] void FailStart(const std::string& reason);

  NginxMirrorOptions options_;
  std::unique_ptr<ScratchDir> scratch_;
  std::unique_ptr<ChildProcess> process_;
};

// "http://<address>[:port]/download/<name>"
std::string MirrorUrl(const std::string& address, int port, const std::string& name);
// "https://<address>[:port]/download/<name>" (":port" only when not 443)
std::string TlsMirrorUrl(const std::string& address, int port, const std::string& name);

}  // namespace testfarm
