/*
 * Translates between command-line arguments and MirrorOptions, in both directions.
 * ParseMirrorOptions looks each argument up in one of two tables, one for bare flags and one for
 * options that take a value, and the setter found there checks and stores it. Rules that involve
 * several options are checked once all arguments are read, because options may come in any order.
 * MirrorArguments writes the options out again and depends on what the setters accept, so a change
 * to a setter usually needs a matching change there and in the usage text.
 */
#include "testing/fault_mirror/mirror_options.h"

#include <arpa/inet.h>

#include <functional>
#include <map>

namespace testmirror {
namespace {

// Bounds that keep a typo from turning a fault into a hang: a minute of
// delay is already far beyond any round trip, and a send never exceeds the
// block the server reads from the file at once.
constexpr uint64_t kMaxDelayMs = 60000;
constexpr uint64_t kMaxSendSize = 65536;

// Digits only: a typo like "10k" or "-1" must fail, not become 10 or a huge
// unsigned value that silently turns a fault off.
bool ParseUnsigned(const std::string& text, uint64_t* value) {
  // Nineteen digits are at most 9999999999999999999, which fits in 64 bits; a twentieth could
  // overflow unnoticed.
  if (text.empty() || text.size() > 19) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<uint64_t>(c - '0');
  }
  *value = result;
  return true;
}

// Replaces the whole list, so the default entry is gone once the option is given: "head,flag"
// yields those two kinds and no package GET. Words must match exactly, without spaces or capitals,
// and duplicates are kept.
bool ParseKinds(const std::string& text, std::vector<RequestKind>* kinds) {
  static const std::map<std::string, RequestKind> names = {
      {"get", RequestKind::PackageGet}, {"head", RequestKind::PackageHead}, {"flag", RequestKind::StatusPage}};
  kinds->clear();
  size_t start = 0;
  // The comparison includes the end so that an empty last word is seen: for "get," the second
  // round starts at 4, the size of the text, finds an empty word and fails. Empty text fails the
  // same way in the first round.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string word = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    auto found = names.find(word);
    if (found == names.end()) return false;
    kinds->push_back(found->second);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return !kinds->empty();
}

// A path that ends in a slash gives an empty name, which IsPlainName then rejects.
std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name is one path segment of plain characters, so "/download/<name>"
// needs no decoding to match.
bool IsPlainName(const std::string& name) {
  // Both dot names consist of permitted characters, so the loop below would let them through.
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                 c == '-' || c == '_';
    if (!plain) return false;
  }
  return true;
}

using ValueSetter = std::function<bool(MirrorOptions*, const std::string&)>;
using FlagSetter = std::function<void(MirrorOptions*)>;

// The field is written only on success. Zero is stored as a real value, distinct from an option
// that was not given.
bool SetUnsigned(std::optional<uint64_t>* field, const std::string& text) {
  uint64_t value = 0;
  if (!ParseUnsigned(text, &value)) return false;
  *field = value;
  return true;
}

// Built once, on first use. A setter returns false for a bad value, and some store the value
// before checking it, so the options must not be used after a failed parse.
const std::map<std::string, ValueSetter>& ValueOptions() {
  static const std::map<std::string, ValueSetter> table = {
      {"--address", [](MirrorOptions* o, const std::string& v) { o->address = v; return true; }},
      {"--port",
       [](MirrorOptions* o, const std::string& v) {
         uint64_t port = 0;
         // The range is checked while the number is still 64 bits wide; after the cast to int a
         // huge value could look valid.
         if (!ParseUnsigned(v, &port) || port > 65535) return false;
         o->port = static_cast<int>(port);
         return true;
       }},
      {"--file", [](MirrorOptions* o, const std::string& v) { o->file_path = v; return !v.empty(); }},
      {"--name", [](MirrorOptions* o, const std::string& v) { o->name = v; return IsPlainName(v); }},
      {"--flag-body", [](MirrorOptions* o, const std::string& v) { o->flag_body = v; return true; }},
      {"--lifetime",
       [](MirrorOptions* o, const std::string& v) {
         uint64_t seconds = 0;
         // Zero is refused because Run would then end before serving anything; the upper bound is
         // one day.
         if (!ParseUnsigned(v, &seconds) || seconds < 1 || seconds > 86400) return false;
         o->lifetime_seconds = static_cast<int>(seconds);
         return true;
       }},
      {"--log", [](MirrorOptions* o, const std::string& v) { o->log_path = v; return !v.empty(); }},
      {"--stall",
       [](MirrorOptions* o, const std::string& v) {
         if (v == "headers") o->stall = StallMode::Headers;
         else if (v == "silent") o->stall = StallMode::Silent;
         else return false;
         return true;
       }},
      {"--stall-after",
       [](MirrorOptions* o, const std::string& v) {
         // Only an unset mode is changed, so the order of the two options does not matter: an
         // earlier "silent" is kept, and a later one replaces the "headers" implied here.
         if (o->stall == StallMode::None) o->stall = StallMode::Headers;
         return ParseUnsigned(v, &o->stall_after);
       }},
      {"--stall-on", [](MirrorOptions* o, const std::string& v) { return ParseKinds(v, &o->stall_on); }},
      {"--drop-after", [](MirrorOptions* o, const std::string& v) { return SetUnsigned(&o->drop_after, v); }},
      {"--fault-times", [](MirrorOptions* o, const std::string& v) { return SetUnsigned(&o->fault_times, v); }},
      {"--corrupt-chunk", [](MirrorOptions* o, const std::string& v) { return SetUnsigned(&o->corrupt_chunk, v); }},
      {"--corrupt-times", [](MirrorOptions* o, const std::string& v) { return SetUnsigned(&o->corrupt_times, v); }},
      {"--get-status",
       [](MirrorOptions* o, const std::string& v) {
         uint64_t status = 0;
         // Since 0 means off in MirrorOptions, it cannot be given here; leaving the option out is
         // how to turn it off.
         if (!ParseUnsigned(v, &status) || status < 400 || status > 599) return false;
         o->get_status = static_cast<int>(status);
         return true;
       }},
      {"--die-after-gets", [](MirrorOptions* o, const std::string& v) { return SetUnsigned(&o->die_after_gets, v); }},
      {"--head-size", [](MirrorOptions* o, const std::string& v) { return SetUnsigned(&o->head_size, v); }},
      {"--rate", [](MirrorOptions* o, const std::string& v) { return ParseUnsigned(v, &o->rate); }},
      {"--send-size",
       [](MirrorOptions* o, const std::string& v) {
         // Zero is the internal mark for the default size, so it is refused as an explicit value.
         return ParseUnsigned(v, &o->send_size) && o->send_size >= 1 && o->send_size <= kMaxSendSize;
       }},
      {"--delay-ms",
       [](MirrorOptions* o, const std::string& v) {
         return ParseUnsigned(v, &o->delay_ms) && o->delay_ms <= kMaxDelayMs;
       }},
  };
  return table;
}

const std::map<std::string, FlagSetter>& FlagOptions() {
  static const std::map<std::string, FlagSetter> table = {
      {"--refuse", [](MirrorOptions* o) { o->refuse = true; }},
      {"--ignore-range", [](MirrorOptions* o) { o->ignore_range = true; }},
      {"--head-no-length", [](MirrorOptions* o) { o->head_no_length = true; }},
  };
  return table;
}

// Runs after the last argument and also completes the options by filling in the default name.
bool CheckConsistency(MirrorOptions* options, std::string* error) {
  if (options->file_path.empty()) {
    *error = "--file is required";
    return false;
  }
  if (!IsLoopbackIpv4(options->address)) {
    *error = "refusing to bind " + options->address + ": only 127.0.0.0/8 addresses are allowed";
    return false;
  }
  // For "/data/engine.pkg" the name becomes "engine.pkg". A derived name has not passed through
  // the setter of --name, hence the check that follows.
  if (options->name.empty()) options->name = BaseName(options->file_path);
  if (!IsPlainName(options->name)) {
    *error = "package name '" + options->name + "' is not a plain file name (use --name)";
    return false;
  }
  // This tests whether a size was given, not its value, so "--head-size 0" conflicts too.
  if (options->head_size && options->head_no_length) {
    *error = "--head-size and --head-no-length exclude each other";
    return false;
  }
  return true;
}

}  // namespace

bool IsLoopbackIpv4(const std::string& address) {
  in_addr parsed{};
  // inet_pton takes only the full four-part form, so host names such as "localhost" and short
  // forms such as "127.1" are rejected.
  if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) return false;
  return (ntohl(parsed.s_addr) >> 24) == 127;
}

// Starts from the defaults, so nothing from an earlier parse survives. Arguments apply from left
// to right, and a repeated option overwrites its earlier value.
bool ParseMirrorOptions(const std::vector<std::string>& args, MirrorOptions* options, std::string* error) {
  *options = MirrorOptions();
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Help travels as an error, so the caller prints it like any other reason and exits with its
    // status for bad options.
    if (arg == "--help" || arg == "-h") {
      *error = MirrorUsage();
      return false;
    }
    auto flag = FlagOptions().find(arg);
    if (flag != FlagOptions().end()) {
      flag->second(options);
      continue;
    }
    auto value = ValueOptions().find(arg);
    if (value == ValueOptions().end()) {
      *error = "unknown option " + arg;
      return false;
    }
    if (i + 1 >= args.size()) {
      *error = arg + " needs a value";
      return false;
    }
    // The increment consumes the value, whatever it looks like, so a value starting with dashes is
    // not read as an option. In the message below, args[i] is therefore the value while arg still
    // refers to the option name.
    if (!value->second(options, args[++i])) {
      *error = "bad value for " + arg + ": '" + args[i] + "'";
      return false;
    }
  }
  return CheckConsistency(options, error);
}

std::string MirrorUsage() {
  // Written by hand rather than built from the tables, and it repeats defaults and limits defined
  // elsewhere; keep it in step when an option changes.
  return "usage: norvik-test-mirror --file PATH [options]\n"
         "  --address A        loopback IPv4 address to bind (127.0.0.0/8 only; default 127.0.0.1)\n"
         "  --port P           TCP port (default 80; 0 picks a free port)\n"
         "  --name NAME        serve the file as /download/NAME (default: its base name)\n"
         "  --flag-body TEXT   body of /flag.php (default \"10\")\n"
         "  --lifetime S       exit by itself after S seconds (default 300)\n"
         "  --log PATH         append one line per request: METHOD PATH \"RANGE\" STATUS BYTES\n"
         "  --refuse           bind but never listen: every connection is refused\n"
         "  --stall MODE       headers: send headers (and --stall-after bytes), then nothing;\n"
         "                     silent: send nothing at all\n"
         "  --stall-after N    body bytes sent before a headers stall (implies --stall headers)\n"
         "  --stall-on LIST    requests that stall: comma list of get, head, flag (default get)\n"
         "  --drop-after N     package GETs: close the connection after N body bytes\n"
         "  --fault-times N    stall/drop/get-status only the first N requests they apply to\n"
         "  --corrupt-chunk K  flip every byte of 1 MiB chunk K that a response carries\n"
         "  --corrupt-times N  corrupt only the first N responses that carry part of chunk K\n"
         "  --get-status S     answer package GETs with HTTP status S (400-599) and an error page\n"
         "                     (with --fault-times: only the first N)\n"
         "  --die-after-gets N after N package GETs answer 503 to every request\n"
         "  --ignore-range     answer ranged GETs with 200 and the whole file\n"
         "  --head-size N      Content-Length of HEAD answers (default: the real size)\n"
         "  --head-no-length   HEAD answers carry no Content-Length\n"
         "  --rate B           per-connection limit in bytes per second\n"
         "  --send-size N      body bytes per send, 1-65536 (default: a tenth of --rate, at most 64 KiB)\n"
         "  --delay-ms N       start every answer N ms (at most 60000) after its request was read\n"
         "Prints \"READY <address>:<port>\" once it accepts connections; exits on SIGTERM.\n";
}

std::vector<std::string> MirrorArguments(const MirrorOptions& options) {
  std::vector<std::string> args = {"--address", options.address, "--port", std::to_string(options.port),
                                   "--file", options.file_path, "--flag-body", options.flag_body,
                                   "--lifetime", std::to_string(options.lifetime_seconds)};
  auto add = [&args](const char* flag, const std::string& value) {
    args.push_back(flag);
    args.push_back(value);
  };
  // Tests for presence, so an explicit zero is passed on and only an unset option is left out.
  auto add_number = [&add](const char* flag, const std::optional<uint64_t>& value) {
    if (value) add(flag, std::to_string(*value));
  };
  if (!options.name.empty()) add("--name", options.name);
  if (!options.log_path.empty()) add("--log", options.log_path);
  if (options.refuse) args.push_back("--refuse");
  // The two details are written only with a mode, because "--stall-after" alone would parse back
  // as a headers stall.
  if (options.stall != StallMode::None) {
    add("--stall", options.stall == StallMode::Silent ? "silent" : "headers");
    add("--stall-after", std::to_string(options.stall_after));
    std::string kinds;
    for (RequestKind kind : options.stall_on) {
      // The comma goes before every word but the first, since ParseKinds rejects the empty word a
      // trailing comma would leave.
      if (!kinds.empty()) kinds += ",";
      kinds += kind == RequestKind::PackageHead ? "head" : kind == RequestKind::StatusPage ? "flag" : "get";
    }
    add("--stall-on", kinds);
  }
  add_number("--drop-after", options.drop_after);
  add_number("--fault-times", options.fault_times);
  add_number("--corrupt-chunk", options.corrupt_chunk);
  add_number("--corrupt-times", options.corrupt_times);
  // Zero means off and must be skipped, as the parser refuses "--get-status 0"; the same holds for
  // --send-size below.
  if (options.get_status != 0) add("--get-status", std::to_string(options.get_status));
  add_number("--die-after-gets", options.die_after_gets);
  if (options.ignore_range) args.push_back("--ignore-range");
  add_number("--head-size", options.head_size);
  if (options.head_no_length) args.push_back("--head-no-length");
  if (options.rate > 0) add("--rate", std::to_string(options.rate));
  if (options.send_size > 0) add("--send-size", std::to_string(options.send_size));
  if (options.delay_ms > 0) add("--delay-ms", std::to_string(options.delay_ms));
  return args;
}

}  // namespace testmirror
