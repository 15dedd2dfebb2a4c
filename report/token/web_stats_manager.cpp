/*
 * Fetches the user document from the token service on a worker thread and keeps it as JSON text in
 * memory and, when configured, in a cache file. The constructor loads the cached text; Start then
 * posts the request, checks the answer and either keeps the cached document or swaps in the
 * answer's "data" object. Readers copy the text under the document lock and parse their copy.
 * Separate locks guard the document, the logger and the worker list. Stop joins the workers, and
 * the destructor calls it because they use this object.
 */
#include "report/token/web_stats_manager.h"

#include <curl/curl.h>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <cstdarg>
#include <cstdio>

#include "download/transfer/curl_handle.h"
#include "download/webapi/response_body.h"
#include "report/record/json_object.h"
#include "report/token/token_cache.h"
#include "report/token/user_document.h"

namespace {

struct CurlListDeleter {
  void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// cJSON lookups return null for a null document, so callers need no check after a failed parse.
// The result points into the document and lives only as long as it does.
const cJSON* UserInfoOf(const cJSON* document) {
  const cJSON* user_info = cJSON_GetObjectItemCaseSensitive(document, "user_info");
  return cJSON_IsObject(user_info) ? user_info : nullptr;
}

// "api_version" as an integer; false when absent or not a number.
bool ApiVersionOf(const cJSON* document, int* version) {
  // A fraction is cut off, so 2.7 gives 2. On false the caller's value stays as it was, so Refresh
  // logs 0 for a missing version.
  const cJSON* member = cJSON_GetObjectItemCaseSensitive(document, "api_version");
  if (!cJSON_IsNumber(member)) return false;
  *version = member->valueint;
  return true;
}

boost::gregorian::date Today(const WebStatsConfig& config) {
  return config.today ? config.today() : boost::gregorian::day_clock::local_day();
}

}  // namespace

std::shared_ptr<IWebStatsManager> CreateWebStatsManager(const WebStatsConfig& config) {
  try {
    return std::make_shared<WebStatsManager>(config);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

WebStatsManager::WebStatsManager(const WebStatsConfig& config) : config_(config), account_(config.account) {
  // The logger is not installed yet, so a missing cache is not logged.
  std::string cached;
  if (ReadTokenCache(TokenCachePath(config_.cache_folder), &cached)) document_ = cached;
}

WebStatsManager::~WebStatsManager() { Stop(); }

bool WebStatsManager::Init() { return true; }
bool WebStatsManager::Reserved() { return true; }

void WebStatsManager::SetLogger(StatsLogger logger) {
  std::lock_guard<std::mutex> lock(logger_lock_);
  logger_ = std::move(logger);
}

// Text beyond 4095 characters is cut. The logger runs while logger_lock_ is held, so it must not
// call SetLogger or cause another Log on the same thread: the mutex is not recursive.
void WebStatsManager::Log(const char* format, ...) {
  char line[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(logger_lock_);
  if (logger_) logger_(line);
}

void WebStatsManager::Start() {
  std::lock_guard<std::mutex> lock(workers_lock_);
  main_started_ = true;
  // Cleared before the thread exists; afterwards it could overwrite the true of a worker that
  // finished at once.
  main_done_ = false;
  workers_.emplace_back([this, account = account_] {
    RefreshGuarded(account);
    main_done_ = true;
  });
}

bool WebStatsManager::IsFinished() const {
  std::lock_guard<std::mutex> lock(workers_lock_);
  return !main_started_ || main_done_.load();
}

bool WebStatsManager::Stop() {
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(workers_lock_);
    // The list is emptied under the lock but joined without it, so IsFinished and SetAccount need
    // not wait for a transfer to end.
    workers.swap(workers_);
  }
  stopping_ = true;
  for (std::thread& worker : workers) {
    if (worker.joinable()) worker.join();
  }
  // Left set, it would keep the request loop of a later Start from making an attempt.
  stopping_ = false;
  return true;
}

std::string WebStatsManager::GetDocument() const {
  std::shared_lock<std::shared_mutex> lock(document_lock_);
  return document_;
}

std::string WebStatsManager::UserInfoMember(const char* key) const {
  JsonPtr document = ParseJson(GetDocument());
  return JsonTextMember(UserInfoOf(document.get()), key);
}

std::string WebStatsManager::GetTokenId() const { return UserInfoMember("token_id"); }
std::string WebStatsManager::GetNewTokenId() const { return UserInfoMember("new_token_id"); }

int WebStatsManager::GetTokenFromCookies(const std::wstring&, int, uint32_t*) { return 0; }

void WebStatsManager::StartTokenUpload() {
  std::lock_guard<std::mutex> lock(workers_lock_);
  workers_.emplace_back([this] { Log("Token upload: no locally stored tokens\n"); });
}

void WebStatsManager::SetAccount(const std::string& account) {
  std::lock_guard<std::mutex> lock(workers_lock_);
  if (account == account_) return;
  account_ = account;
  workers_.emplace_back([this, account] { WriteAccount(account); });
}

void WebStatsManager::WriteAccount(const std::string& account) {
  std::string written;
  {
    // One exclusive lock spans read, edit and write-back, so a document stored by ReplaceDocument
    // meanwhile cannot be lost.
    std::unique_lock<std::shared_mutex> lock(document_lock_);
    JsonPtr document = ParseJson(document_);
    cJSON* user_info = const_cast<cJSON*>(UserInfoOf(document.get()));
    if (user_info == nullptr) return;
    // cJSON_AddStringToObject appends without looking for the name; without the removal there
    // would be two "email" members and lookups would find the old one.
    cJSON_DeleteItemFromObjectCaseSensitive(user_info, "email");
    cJSON_AddStringToObject(user_info, "email", account.c_str());
    document_ = written = PrintJson(document.get());
  }
  if (config_.write_cache) WriteCache(written);
}

// An exception that left a thread's function would end the program through std::terminate; caught
// here, it also lets Start's worker go on to set main_done_.
void WebStatsManager::RefreshGuarded(const std::string& account) {
  try {
    Refresh(account);
  } catch (const std::exception& error) {
    Log("Error: WebStatsManager catch exception!! %s %s %d\n", error.what(), __FILE__, __LINE__);
  } catch (...) {
    Log("Error: WebStatsManager catch exception!! %s %d\n", __FILE__, __LINE__);
  }
}

void WebStatsManager::Refresh(const std::string& account) {
  std::string answer;
  if (!PostUserInfoRequest(account, &answer)) return;

  // Answers are logged with their token and cookie values masked.
  JsonPtr parsed = ParseJson(answer);
  const cJSON* cscode = cJSON_GetObjectItemCaseSensitive(parsed.get(), "cscode");
  if (!cJSON_IsNumber(cscode) || cscode->valueint != 0) {
    Log("Get cscode from Web stats failed, %s\n", RedactedForLog(answer).c_str());
    return;
  }
  cJSON* data = cJSON_GetObjectItemCaseSensitive(parsed.get(), "data");
  if (!cJSON_IsObject(data)) {
    Log("Get data from Web stats failed, %s\n", RedactedForLog(answer).c_str());
    return;
  }
  int new_version = 0;
  int cached_version = 0;
  const bool has_new = ApiVersionOf(data, &new_version);
  JsonPtr cached = ParseJson(GetDocument());
  ApiVersionOf(cached.get(), &cached_version);
  Log("Check web api version,%d.%d\n", new_version, cached_version);
  if (!has_new) {
    Log("Parse api version failed,%s\n", RedactedForLog(answer).c_str());
    return;
  }
  if (KeepCachedDocument(new_version)) return;
  // `data` belongs to `parsed` and is edited in place, so `parsed` must live until this returns.
  ReplaceDocument(data);
}

// The cached document stays when it has the service's format version, a
// token, and was refreshed within the last 30 days.
bool WebStatsManager::KeepCachedDocument(int new_version) const {
  JsonPtr cached = ParseJson(GetDocument());
  int cached_version = 0;
  // Any difference counts, not only a newer version: cached 4 against the service's 3 is replaced
  // too.
  if (!ApiVersionOf(cached.get(), &cached_version) || cached_version != new_version) return false;
  if (JsonTextMember(UserInfoOf(cached.get()), "token_id").empty()) return false;
  // A document stamped 2024-Aug-21 is kept through 2024-Sep-20, 30 days later, and replaced from
  // 2024-Sep-21 on.
  return IsRecentUpdate(JsonTextMember(cached.get(), "update_time"), Today(config_));
}

void WebStatsManager::ReplaceDocument(cJSON* data) {
  // An update_time in the answer is dropped: the age is measured from the date stamped here.
  cJSON_DeleteItemFromObjectCaseSensitive(data, "update_time");
  cJSON_AddStringToObject(data, "update_time", UpdateTimeText(Today(config_)).c_str());
  const std::string text = PrintJson(data);
  {
    std::unique_lock<std::shared_mutex> lock(document_lock_);
    document_ = text;
  }
  if (config_.write_cache) WriteCache(text);
}

void WebStatsManager::WriteCache(const std::string& document) {
  const bool written = WriteTokenCache(TokenCachePath(config_.cache_folder), document);
  if (!written) Log("Error: write cache file failed!\n");
  Log("CheckNewVersion: Update cache file %s\n", written ? "success" : "failed");
}

bool WebStatsManager::PostUserInfoRequest(const std::string& account, std::string* answer) {
  const std::string url = config_.use_test_service ? config_.test_service_url : config_.service_url;
  const std::string body = UserInfoRequestBody(
      UserInfoRequest{config_.machine_id, account, config_.domain, config_.application_id, config_.platform});
  EnsureCurlReady();
  // Reported when no attempt runs, as during Stop or with transfer_attempts at 0.
  CURLcode result = CURLE_FAILED_INIT;
  ResponseBody response;
  for (int attempt = 0; attempt < config_.transfer_attempts && !stopping_ && !response.too_long; ++attempt) {
    CurlEasy curl(curl_easy_init());
    if (!curl) break;
    CurlList headers(curl_slist_append(nullptr, "Content-Type: application/json"));
    curl_slist_append(headers.get(), "charsets: utf-8");
    response.Clear();
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    // libcurl does not copy this text, so `body` must outlive the transfer.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "utilities");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_HEADER, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, config_.transfer_timeout_seconds);
    // Without this libcurl never calls the progress callback, and Stop would wait for the transfer
    // to end or time out.
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, AbortWhenStopped);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &stopping_);
    RequireVerifiedPeer(curl.get());
    CollectBodyInto(curl.get(), &response);
    result = curl_easy_perform(curl.get());
    // No option set in this loop makes an HTTP error status fail the transfer, so such an answer
    // ends the retries too; Refresh judges it by its cscode.
    if (result == CURLE_OK) {
      *answer = std::move(response.text);
      return true;
    }
  }
  // An over-long answer is not asked for again: the service would send the
  // same.
  if (response.too_long) {
    Log("Web stats answer longer than %s bytes: refused.\n", std::to_string(response.limit).c_str());
  }
  Log("error curl post: %s\n", curl_easy_strerror(result));
  return false;
}
