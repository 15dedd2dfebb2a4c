/*
 * Runs a real nginx process from a configuration generated in a private scratch folder. The
 * constructor checks the options, writes the configuration, launches nginx and then polls until
 * this very process is known to be listening; a failure is turned into an exception carrying
 * nginx's own output. The configuration fixes the file names that the other methods read later:
 * the pid file for readiness, the error log for failures and the access log for Requests(). The
 * folder therefore has to exist before the launch and stay until the mirror object is gone.
 */
#include "testing/farm/nginx_mirror.h"

#include <signal.h>
#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "testing/farm/child_process.h"
#include "testing/farm/listen_probe.h"
#include "testing/farm/scratch_dir.h"

namespace testfarm {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(5);
constexpr auto kStopGrace = std::chrono::seconds(5);

// Without a slash the whole path is the name. A path ending in a slash gives an empty name, which
// IsPlainName then refuses.
std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// nginx strings are double-quoted; a path with a quote, backslash, '$' or
// control character could change the configuration, so it is refused.
std::string Quoted(const std::string& text) {
  for (char c : text) {
    if (c == '"' || c == '\\' || c == '$' || static_cast<unsigned char>(c) < 0x20)
      throw std::runtime_error("NginxMirror: unsupported character in '" + text + "'");
  }
  return "\"" + text + "\"";
}

// A file that cannot be opened reads as an empty string. The readiness check depends on this,
// since the pid file does not exist yet when polling begins.
std::string ReadAll(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The package name goes unquoted into the nginx location and into the URL, so it may hold just
// letters, digits, '.', '-' and '_'. The names "." and ".." pass that test but are path steps,
// hence the last check.
bool IsPlainName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
  }
  return name != "." && name != "..";
}

}  // namespace

std::string MirrorUrl(const std::string& address, int port, const std::string& name) {
  std::string authority = port == 80 ? address : address + ":" + std::to_string(port);
  return "http://" + authority + "/download/" + name;
}

std::string TlsMirrorUrl(const std::string& address, int port, const std::string& name) {
  std::string authority = port == 443 ? address : address + ":" + std::to_string(port);
  return "https://" + authority + "/download/" + name;
}

NginxMirror::NginxMirror(NginxMirrorOptions options) : options_(std::move(options)) {
  if (options_.address.compare(0, 4, "127.") != 0)
    throw std::runtime_error("NginxMirror: only 127.0.0.0/8 addresses, not " + options_.address);
  // The default is filled in before the check, so a name derived from the path has to meet the
  // same rule as a given one.
  if (options_.package_name.empty()) options_.package_name = BaseName(options_.package_path);
  if (!IsPlainName(options_.package_name))
    throw std::runtime_error("NginxMirror: package name '" + options_.package_name + "' is not a plain file name");
  scratch_ = std::make_unique<ScratchDir>("nginx");
  std::string config = WriteConfig();

  ChildProcess::Launch launch;
  // -e names the error log before the configuration has been read, so even a complaint about the
  // configuration lands in the file that FailStart reads. -p makes the scratch folder the prefix
  // for relative paths.
  launch.argv = {kNginxPath, "-e", scratch_->File("error.log"), "-p", scratch_->Path() + "/", "-c", config};
  launch.output_path = scratch_->File("nginx.out");
  process_ = std::make_unique<ChildProcess>(launch);
  // A connection alone proves nothing (another server may hold the address
  // while our nginx is failing to bind); nginx writes its pid file only
  // after it opened its listening sockets.
  const std::string pid_file = scratch_->File("nginx.pid");
  const pid_t pid = process_->Pid();
  auto ready = [this, pid_file, pid] {
    // The file has to begin with the pid of the launched process. The pids match because "daemon
    // off" keeps nginx from forking into the background, where it would run under another pid.
    return ReadAll(pid_file).find(std::to_string(pid)) == 0 && CanConnect(options_.address, options_.port);
  };
  // Asking HasExited again after the wait separates an nginx that died from one that runs but
  // never became ready.
  if (!WaitUntil(ready, [this] { return process_->HasExited(); }, kStartTimeout))
    FailStart(process_->HasExited() ? "nginx exited" : "nginx does not accept connections");
}

NginxMirror::~NginxMirror() { Stop(); }

std::string NginxMirror::WriteConfig() const {
  const std::string dir = scratch_->Path();
  // nginx creates the folders named in the *_temp_path lines itself, but not their parent, so temp
  // has to be there first.
  mkdir((dir + "/temp").c_str(), 0755);
  // The body is written exactly as given, with no newline added. The temporary stream closes at
  // the end of the statement, so the file is complete before nginx starts.
  std::ofstream(dir + "/flag.txt", std::ios::binary) << options_.flag_body;

  std::ostringstream conf;
  // The norvik log format has to stay in step with ParseRequestLine: method, path, quoted range,
  // status, bytes. nginx writes "-" for a Range header that was not sent.
  conf << "daemon off;\n"
       << "master_process " << (options_.master_process ? "on" : "off") << ";\n"
       << "worker_processes 1;\n"
       << "pid " << Quoted(dir + "/nginx.pid") << ";\n"
       << "error_log " << Quoted(dir + "/error.log") << " warn;\n"
       << "events { worker_connections 512; }\n"
       << "http {\n"
       << "  log_format norvik '$request_method $uri \"$http_range\" $status $body_bytes_sent';\n"
       << "  access_log " << Quoted(dir + "/access.log") << " norvik;\n";
  // Each of these paths has a built-in default outside the scratch folder, so all five are
  // redirected.
  for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
    conf << "  " << kind << "_temp_path " << Quoted(dir + "/temp/" + kind) << ";\n";
  conf << "  default_type application/octet-stream;\n"
       << "  sendfile on;\n"
       << "  server {\n"
       << "    listen " << options_.address << ":" << options_.port
       << (options_.tls_certificate.empty() ? "" : " ssl") << ";\n"
       << "    server_name _;\n";
  if (!options_.tls_certificate.empty()) {
    conf << "    ssl_certificate " << Quoted(options_.tls_certificate) << ";\n"
         << "    ssl_certificate_key " << Quoted(options_.tls_key) << ";\n";
  }
  // The "=" locations match one exact path and win over the "/" prefix, so any other request gets
  // 404.
  conf << "    location = /flag.php { default_type text/plain; alias " << Quoted(dir + "/flag.txt") << "; }\n"
       << "    location = /download/" << options_.package_name << " {\n";
  if (options_.redirect_url.empty()) {
    conf << "      alias " << Quoted(options_.package_path) << ";\n";
  } else {
    conf << "      return 302 " << Quoted(options_.redirect_url) << ";\n";
  }
  if (options_.limit_rate > 0) conf << "      limit_rate " << options_.limit_rate << ";\n";
  conf << "    }\n"
       << "    location / { return 404; }\n"
       << "  }\n"
       << "}\n";
  std::string path = dir + "/nginx.conf";
  // Closed at the end of the statement, so the text is on file before the path is handed to the
  // launch.
  std::ofstream(path) << conf.str();
  return path;
}

void NginxMirror::FailStart(const std::string& reason) {
  // The logs have to be read before the throw: the exception leaves the constructor, its members
  // are destroyed, and the scratch folder normally goes with them.
  std::string log = ReadAll(scratch_->File("error.log")) + ReadAll(scratch_->File("nginx.out"));
  process_.reset();
  throw std::runtime_error("NginxMirror " + options_.address + ":" + std::to_string(options_.port) + ": " + reason +
                           "\n" + log);
}

std::string NginxMirror::Url() const {
  if (!options_.tls_certificate.empty()) return TlsMirrorUrl(options_.address, options_.port, options_.package_name);
  return MirrorUrl(options_.address, options_.port, options_.package_name);
}

// Gives -1 when there is no process object.
pid_t NginxMirror::Pid() const { return process_ ? process_->Pid() : -1; }

// The log lives in the scratch folder, which this object owns, so it can still be read after
// Stop().
std::vector<RequestRecord> NginxMirror::Requests() const { return ReadRequestLog(scratch_->File("access.log")); }

const std::string& NginxMirror::ScratchPath() const { return scratch_->Path(); }

void NginxMirror::Stop() {
  // SIGTERM is nginx's fast shutdown: open transfers are cut, so a stalled
  // client cannot hold the test up (SIGQUIT would wait for it).
  if (process_) process_->Stop(SIGTERM, kStopGrace);
}

}  // namespace testfarm
