/*
 * Turns stored settings and form fields into one libcurl POST per attempted server.
 * PostWithFailover takes a server from the picker and PostOnce rebuilds the options and the form
 * for it, so an attempt inherits no option from the one before. All attempts share one easy handle
 * and one response buffer. The setters and AddFormField have to be called before the post, which
 * reads their values while it runs.
 */
#include "download/webapi/web_api_client.h"

#include <filesystem>

#include "common/text/text_convert.h"
#include "download/webapi/form_parts.h"
#include "download/webapi/response_body.h"

namespace {

std::map<std::string, std::string> RegionUrls(const std::string& enu, const std::string& ger,
                                              const std::string& jpn, const std::string& api_name) {
  return {{"ENU", enu + api_name + "/"}, {"GER", ger + api_name + "/"}, {"JPN", jpn + api_name + "/"}};
}

std::map<std::string, std::string> ChosenRegionUrls(const std::string& api_name, bool use_test_servers,
                                                    const WebApiServers& servers) {
  // The three region keys stay, all with the same base, so any preferred region leads to the test
  // servers.
  if (use_test_servers) return RegionUrls(servers.test_base, servers.test_base, servers.test_base, api_name);
  return RegionUrls(servers.enu_base, servers.ger_base, servers.jpn_base, api_name);
}

int ForwardProgress(void* data, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
  const auto* progress = static_cast<const WebApiProgress*>(data);
  // data is the client's progress_, registered only when it holds a function, so this never calls
  // an empty one.
  return (*progress)(dltotal, dlnow, ultotal, ulnow);
}

bool FileExists(const std::string& path) {
  std::error_code error;
  // The error_code overload keeps a failed lookup from throwing; it counts as no file, and so does
  // a directory.
  return std::filesystem::is_regular_file(FsPath(AnsiToWide(path)), error);
}

}  // namespace

WebApiClient::WebApiClient(const std::string& api_name, const std::string& preferred_region, bool use_test_servers,
                           const WebApiServers& servers)
    : handle_((EnsureCurlReady(), curl_easy_init())),
      servers_(servers),
      picker_(ChosenRegionUrls(api_name, use_test_servers, servers), preferred_region) {}

void WebApiClient::AddFormField(const std::string& name, const std::string& value, bool is_file) {
  // A file is only named here; its content is read anew for each attempt, when PostOnce builds the
  // form.
  fields_.push_back(FormField{name, value, is_file});
}

void WebApiClient::Diagnose(const std::string& line) const {
  if (diagnostics_) diagnostics_(line);
}

bool WebApiClient::PostWithFailover() {
  for (;;) {
    const std::optional<size_t> chosen = picker_.Choose();
    if (!chosen) {
      Diagnose("Error: there is no available url");
      return false;
    }
    current_url_ = picker_.RequestUrl(*chosen);
    // current_url_ is set before the post because ApplyTransferOptions takes the address from it,
    // and it still names the last server tried after a failure.
    if (PostOnce()) return true;
    picker_.MarkUnavailable(*chosen);
  }
}

std::string WebApiClient::FindCertificateFile(bool* found) const {
  std::string folder = servers_.program_folder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::vector<std::string> names;
  // An empty configured name is left out, so the search starts with the bundle names. With the
  // folder "/opt/app" and the name "a.crt", the first candidate is "/opt/app/a.crt".
  if (!certificate_file_.empty()) names.push_back(certificate_file_);
  names.insert(names.end(), servers_.certificate_bundle_names.begin(), servers_.certificate_bundle_names.end());
  std::string candidate;
  for (const std::string& name : names) {
    candidate = folder + name;
    if (FileExists(candidate)) {
      *found = true;
      return candidate;
    }
  }
  *found = false;
  return candidate;
}

void WebApiClient::ApplyTransferOptions(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_URL, current_url_.c_str());
  // Peers are verified whatever the caller asked: certificate checking only
  // decides whether a bundle from the program's folder is used.
  RequireVerifiedPeer(handle);
  if (verify_certificates_) {
    bool found = false;
    const std::string certificate = FindCertificateFile(&found);
    if (found) {
      // libcurl copies the string, so the local path may go away before the transfer starts.
      curl_easy_setopt(handle, CURLOPT_CAINFO, certificate.c_str());
    } else {
      Diagnose("crt file missing!\n");
    }
  }
  if (progress_) {
    // libcurl calls the progress function only when NOPROGRESS is switched off.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, ForwardProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &progress_);
  }
  curl_easy_setopt(handle, CURLOPT_VERBOSE, 0L);
  curl_easy_setopt(handle, CURLOPT_HEADER, 0L);
  // A redirect is not followed: it comes back as a completed answer and its status goes to the
  // diagnostics.
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  CollectBodyInto(handle, &response_);
  if (timeout_seconds_ > 0) curl_easy_setopt(handle, CURLOPT_TIMEOUT, timeout_seconds_);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, user_agent_.c_str());
  // Keeps libcurl from using signals for timeouts, which would be unsafe in a program with several
  // threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
}

bool WebApiClient::PostOnce() {
  if (!handle_) return false;
  CURL* handle = handle_.get();
  // Clears every option of the previous attempt but keeps open connections; all options must
  // therefore be set again below.
  curl_easy_reset(handle);
  response_.Clear();
  ApplyTransferOptions(handle);

  CurlMime form(curl_mime_init(handle));
  for (const FormField& field : fields_) {
    if (field.is_file) {
      AddMimeFile(form.get(), field.name.c_str(), AnsiToWide(field.value));
    } else {
      AddMimeText(form.get(), field.name.c_str(), field.value);
    }
  }
  curl_easy_setopt(handle, CURLOPT_MIMEPOST, form.get());

  const CURLcode result = curl_easy_perform(handle);
  // The handle must not keep a pointer to the form, which is freed when this function returns.
  curl_easy_setopt(handle, CURLOPT_MIMEPOST, nullptr);
  if (result != CURLE_OK) {
    // libcurl would report only a write error here, so the flag from the body callback supplies
    // the real reason.
    error_text_ = response_.too_long ? "answer longer than " + std::to_string(response_.limit) + " bytes"
                                     : curl_easy_strerror(result);
    Diagnose("error curl post: " + error_text_ + "\n");
    return false;
  }
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  if (status != 0 && status != 200) Diagnose("http status code: " + std::to_string(status) + "\n");
  return true;
}
