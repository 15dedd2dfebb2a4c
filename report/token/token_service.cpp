/*
 * Connects the token service client to the statistics record. Both entry points build a client
 * from the same configuration, but the document fetch starts its refresh worker and polls it,
 * while the cookie check makes one direct call. The latest token is also kept in a process-wide
 * variable under a lock, because reporting threads write it and other threads may read it.
 */
#include "report/token/token_service.h"

#include <filesystem>
#include <mutex>
#include <thread>

#include "common/log/ilog.h"
#include "common/system/known_folders.h"
#include "common/system/windows_facts.h"
#include "common/text/text_convert.h"

namespace {

std::mutex g_kept_token_lock;
std::string g_kept_token;

// Replaces the earlier token even when the new one is empty.
void KeepToken(const std::string& token) {
  std::lock_guard<std::mutex> lock(g_kept_token_lock);
  g_kept_token = token;
}

// The line is passed as an argument, not as the format, so a percent sign in it is printed as it
// stands.
void LogToSetupLog(const std::string& line) { LogPrintf("%s", line.c_str()); }

// The error-code overload does not throw: a path that cannot be examined counts as missing, and so
// does a folder of that name.
bool FileExists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The names of the folder's ".exe" files, each followed by "|", for the log
// line that says what the folder holds instead of the checker.
void LogExecutablesIn(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) {
    LogPrintf("get install file list not fail\n");
    return;
  }
  std::string names;
  for (const auto& entry : entries) {
    const std::filesystem::path name = entry.path().filename();
    if (name.extension() == ".exe") names += WideToAnsi(name.wstring()) + "|";
  }
  LogPrintf("%s", names.empty() ? "empty\n" : names.c_str());
}

}  // namespace

const char* RegionKeyForLanguage(uint16_t lang_id) {
  // The primary language is the low ten bits of a Windows language id: 0x0411 gives 17 and "JPN",
  // and both 0x0407 and Austrian 0x0C07 give 7 and "GER".
  switch (PrimaryLanguageOf(lang_id)) {
    case 17:
      return "JPN";
    case 7:
      return "GER";
    default:
      return "ENU";
  }
}

// Fields not set here keep their defaults, such as three transfer attempts. The deadline has no
// place in the configuration, so FetchUserDocument has to enforce it itself.
WebStatsConfig SetupTokenClientConfig(const InstallReport& report, const TokenServiceSetup& setup) {
  WebStatsConfig config;
  config.application_id = report.Setup().product_key;
  config.platform = report.BuildPlatform();
  config.machine_id = report.Setup().machine_id;
  config.domain = report.Setup().web_domain;
  config.cache_folder = setup.cache_folder;
  config.language_code = RegionKeyForLanguage(SystemDefaultLangId());
  config.service_url = setup.service_url;
  config.test_service_url = setup.test_service_url;
  config.transfer_timeout_seconds = setup.transfer_timeout_seconds;
  return config;
}

std::string FetchUserDocument(InstallReport& report, const TokenServiceSetup& setup) {
  std::shared_ptr<IWebStatsManager> client = CreateWebStatsManager(SetupTokenClientConfig(report, setup));
  // This return and the one after Init leave the record and the kept token as they were.
  if (!client) return std::string();
  client->SetLogger(LogToSetupLog);
  if (!client->Init()) return std::string();
  client->Start();
  while (!client->IsFinished()) {
    // Checked only while the client is still busy, once per poll, so the stop can come up to 200
    // ms late by default.
    if (std::chrono::steady_clock::now() >= setup.deadline) {
      LogPrintf("User info request stopped: no time is left.\n");
      client->Stop();
      break;
    }
    std::this_thread::sleep_for(setup.finished_poll);
  }

  const std::string document = client->GetDocument();
  report.SetUserDocument(document);
  const std::string token = client->GetTokenId();
  KeepToken(token);
  // The flag is only ever raised here; a later fetch that finds a token does not clear it.
  if (token.empty()) report.SetCookieTokenFlag(true);
  client->Stop();
  return document;
}

void CheckCookieToken(const std::wstring& install_folder, InstallReport& report, const TokenServiceSetup& setup) {
  // Returns without marking the record's check finished, unlike the other paths.
  if (install_folder.empty()) return;
  const std::filesystem::path folder = FsPath(install_folder);
  const std::filesystem::path checker = folder / L"devcon.exe";
  // A missing program gets one more look after the wait (2 s by default). Its absence is only
  // logged; the lookup below runs either way.
  if (!FileExists(checker)) {
    LogPrintf("TokenChecker not found,wait 2 s\n");
    std::this_thread::sleep_for(setup.checker_wait);
    if (!FileExists(checker)) {
      LogPrintf("TokenChecker not found,%s\n", WideToAnsi(install_folder).c_str());
      LogExecutablesIn(folder);
    }
  }

  std::shared_ptr<IWebStatsManager> client = CreateWebStatsManager(SetupTokenClientConfig(report, setup));
  int result = 0;
  if (client) {
    client->SetLogger(LogToSetupLog);
    // Start is not called, so this client sends no document request.
    client->Init();
    uint32_t cookie_bits = 0;
    result = client->GetTokenFromCookies(install_folder, 0, &cookie_bits);
    report.SetCookieCheck(result, cookie_bits);
  }
  // Marked after the result is stored, and also when no client could be made, so that a report
  // waiting for the check is not held up; the logged result is then 0.
  report.MarkCookieCheckFinished();
  LogPrintf("Get Token From Cookies return: %d \n", result);
}

std::string KeptTokenId() {
  std::lock_guard<std::mutex> lock(g_kept_token_lock);
  return g_kept_token;
}
