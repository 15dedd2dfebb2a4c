#pragma once
// Command line of norvik-test-services: which service it plays, where it
// listens, how it answers, and where it records what it received.
//
//   norvik-test-services --service stats|profile|webapi --address 127.A.B.C
//       [--port 80] [--mode MODE] [--delay-ms N] [--store DIR] [--label TEXT]
//       [--token TEXT] [--api-version N] [--lifetime S]
//
// Modes by service (default first):
//   stats:   accept, reject ({"result":{"res":false}}), not-json, http-500,
//            slow (accept after --delay-ms), hang (read, never answer),
//            oversized (accept behind 4 MiB of JSON whitespace)
//   profile: ok (cscode 0 with data), cscode1, no-version (data without
//            "api_version"), http-500, hang, oversized (ok, padded likewise)
//   webapi:  ok, http-500, hang, off (bound but refusing: switched off),
//            oversized (ok, padded likewise)
//
// Pure parsing; any thread.
#include <string>
#include <vector>

namespace testservices {

enum class Service { Stats, Profile, WebApi };

struct ServiceOptions {
  Service service = Service::Stats;
  std::string address;
  int port = 80;
  std::string mode;        // empty: the service's default
  int delay_ms = 3000;     // the "slow" mode's delay
  std::string store_dir;   // where requests are recorded; empty: nowhere
  std::string label;       // webapi: named in every answer (e.g. "ENU")
  std::string token = "demo-token-0001";  // profile: the token it hands out
  int api_version = 1;     // profile
  int lifetime_seconds = 600;
};

// False with `error` for an unknown flag, service or mode, or an address
// outside 127.0.0.0/8.
bool ParseServiceOptions(const std::vector<std::string>& args, ServiceOptions* options, std::string* error);

// The modes each service knows, default first.
const std::vector<std::string>& ModesOf(Service service);

}  // namespace testservices
