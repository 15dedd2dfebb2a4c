#pragma once
// Command-line options of norvik-test-mirror, the fault-injecting mirror that
// the engine's integration tests start on loopback addresses.
//
// Parsing is pure and thread-free; the parsed options are read-only afterwards
// and may be shared by every connection thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testmirror {

// How a stalled request behaves: Headers sends the status line, the headers
// and `stall_after` body bytes, then nothing; Silent sends nothing at all.
enum class StallMode { None, Headers, Silent };

// The kinds of request the server tells apart; faults name the kinds they hit.
enum class RequestKind { PackageGet, PackageHead, StatusPage, Other };

struct MirrorOptions {
  std::string address = "127.0.0.1";
  int port = 80;
  std::string file_path;  // the package served under /download/<name>
  std::string name;       // default: base name of file_path
  std::string flag_body = "10";
  int lifetime_seconds = 300;
  std::string log_path;  // empty: no request log

  bool refuse = false;  // bind but never listen

  StallMode stall = StallMode::None;
  uint64_t stall_after = 0;
  std::vector<RequestKind> stall_on = {RequestKind::PackageGet};

  std::optional<uint64_t> drop_after;  // body bytes per response, package GETs
  std::optional<uint64_t> fault_times;  // stall/drop only the first N hits

  std::optional<uint64_t> corrupt_chunk;  // 1 MiB chunk index
  std::optional<uint64_t> corrupt_times;  // corrupt only the first N responses

  // Package GETs answered with this HTTP status and a short error page
  // instead of the file (0: off); with --fault-times only the first N.
  int get_status = 0;
  // After this many package GETs the mirror "dies": every later request,
  // the size query and the status page included, is answered 503.
  std::optional<uint64_t> die_after_gets;

  bool ignore_range = false;
  std::optional<uint64_t> head_size;  // Content-Length reported by HEAD
  bool head_no_length = false;

  uint64_t rate = 0;  // bytes per second per connection; 0 = unlimited
  // Body bytes handed to one send (0: a tenth of the rate, at most 64 KiB).
  // With a low rate, a small send size makes a mirror that trickles: never
  // silent long enough to look stalled, never fast enough to finish.
  uint64_t send_size = 0;
  // Every answer starts this long after its request was read (the accept is
  // not delayed): the round trip of a distant mirror, on loopback.
  uint64_t delay_ms = 0;
};

// Parses argv (argv[0] is the program name). On failure returns false and
// sets `error` to a one-line reason. "--help" fails with the usage text.
bool ParseMirrorOptions(const std::vector<std::string>& args, MirrorOptions* options, std::string* error);

// True for a dotted IPv4 address inside 127.0.0.0/8.
bool IsLoopbackIpv4(const std::string& address);

std::string MirrorUsage();

// The command-line arguments (without the program name) that parse back to
// `options`; how fixtures start the server from typed options.
std::vector<std::string> MirrorArguments(const MirrorOptions& options);

}  // namespace testmirror
