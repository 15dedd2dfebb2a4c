#pragma once
// WebApiClient: a multipart form POST to the maker's web API, failing over
// from one regional server to the next until one completes the request. A
// completed request counts as success whatever its HTTP status (the status
// is only written to the diagnostic output); a transport failure takes that
// server out of the choice and tries the next. An answer longer than
// kJsonAnswerLimit counts as a transport failure.
//
// HTTPS peers and host names are always verified. With certificate checking
// asked for, a bundle file from the program's folder is used when one exists
// (else the system's trust store).
//
// Threads: one thread at a time uses a client; callers make one per request.
#include <curl/curl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/system/scoped_handle.h"
#include "download/transfer/curl_handle.h"
#include "download/webapi/api_host_picker.h"
#include "download/webapi/response_body.h"

// Deployment values: the regional API bases ("https://" + host + "/api/"),
// the one base of the test servers, the certificate bundle names and the
// folder they are looked for in.
struct WebApiServers {
  std::string enu_base;
  std::string ger_base;
  std::string jpn_base;
  std::string test_base;
  std::array<std::string, 8> certificate_bundle_names;
  std::string program_folder;
};

struct FormField {
  std::string name;
  std::string value;     // a file path (narrow, ANSI) when is_file is set
  bool is_file = false;
};

// Receives each diagnostic line; by default nothing is printed.
using WebApiDiagnostics = std::function<void(const std::string& line)>;
// Transfer progress (download total/now, upload total/now); non-zero aborts.
using WebApiProgress = std::function<int(int64_t, int64_t, int64_t, int64_t)>;

class WebApiClient {
 public:
  // Builds the production and test region maps for the API name (base + API
  // name + "/") and picks from the production map unless `use_test_servers`.
  WebApiClient(const std::string& api_name, const std::string& preferred_region, bool use_test_servers,
               const WebApiServers& servers);
  WebApiClient(const WebApiClient&) = delete;
  WebApiClient& operator=(const WebApiClient&) = delete;

  void SetIndex(const std::string& index) { picker_.SetIndex(index); }
  void AddFormField(const std::string& name, const std::string& value, bool is_file);
  void SetTimeoutSeconds(long seconds) { timeout_seconds_ = seconds; }  // 0: none
  void SetVerifyCertificates(bool verify) { verify_certificates_ = verify; }
  void SetCertificateFile(const std::string& name) { certificate_file_ = name; }
  void SetUserAgent(const std::string& agent) { user_agent_ = agent; }
  void SetProgress(WebApiProgress progress) { progress_ = std::move(progress); }
  void SetDiagnostics(WebApiDiagnostics diagnostics) { diagnostics_ = std::move(diagnostics); }

  // Posts the form to the chosen server, failing over on transport errors.
  bool PostWithFailover();

  const std::string& ErrorText() const { return error_text_; }
  const std::string& CurrentUrl() const { return current_url_; }
  // The last answer's body (at most kJsonAnswerLimit bytes: a longer one
  // fails its post).
  const std::string& Response() const { return response_.text; }
  const ApiHostPicker& Picker() const { return picker_; }

  // The certificate file to use: the first existing of the program folder +
  // the configured name, then + each bundle name; the last tried when none
  // exists (`found` says which case).
  std::string FindCertificateFile(bool* found) const;

 private:
  bool PostOnce();
  void ApplyTransferOptions(CURL* handle);
  void Diagnose(const std::string& line) const;

  CurlEasy handle_;
  bool verify_certificates_ = false;
  std::vector<FormField> fields_;
  long timeout_seconds_ = 0;
  std::string current_url_;
  std::string user_agent_ = "Tesmar";
  std::string certificate_file_;
  ResponseBody response_;
  WebApiProgress progress_;
  std::string error_text_;
  WebApiServers servers_;
  ApiHostPicker picker_;
  WebApiDiagnostics diagnostics_;
};
