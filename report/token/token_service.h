#pragma once
// The setup's two uses of the user token service: the user document for each
// statistics report, and the cookie-token check run once at start-up (the
// token checker). Both write what they learn into the statistics record and
// log through the setup log.
//
// Threads: FetchUserDocument runs on the reporting threads, CheckCookieToken
// on the token checker's own thread; both block until their client is done
// (bounded by the client's transfer time-outs). KeptTokenId may be called
// from any thread.
#include <chrono>
#include <cstdint>
#include <string>

#include "report/record/install_report.h"
#include "report/token/iweb_stats_manager.h"

// The deployment's service addresses and the waits of the two entry points.
struct TokenServiceSetup {
  std::string service_url;       // full "/api/user/info" address
  std::string test_service_url;  // the same on the service's test host
  // Where the cache is read: the setup gives MakerTokenCacheFolder(company);
  // empty means no cache (never the current folder).
  std::wstring cache_folder;
  long transfer_timeout_seconds = 20;
  // How often FetchUserDocument looks whether the client has finished.
  std::chrono::milliseconds finished_poll{200};
  // How long the token checker waits for a checker program that is missing.
  std::chrono::milliseconds checker_wait{2000};
  // FetchUserDocument stops its request at this time and goes on with what
  // the cache gave (the exit report's budget); the default never comes.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// "JPN" for a Japanese system language, "GER" for German, else "ENU".
const char* RegionKeyForLanguage(uint16_t lang_id);

// The client configuration of the setup: application id = product key,
// platform of the build, empty account, machine id, web domain, region key
// of the system language, cache read only, production service.
WebStatsConfig SetupTokenClientConfig(const InstallReport& report, const TokenServiceSetup& setup);

// Asks the service for the user document (the cached one stays when the
// service does not answer usefully), keeps its token for the thank-you page,
// stores the document in the record, and sets the record's cookie-token flag
// when the token is empty. Returns the document text (empty when none).
std::string FetchUserDocument(InstallReport& report, const TokenServiceSetup& setup);

// The token checker: looks for the checker program in the install folder,
// asks the client for the cookie bits and stores the result in the record,
// then marks the record's cookie check finished. An empty folder returns at
// once (the check counts as finished, the record is not marked).
void CheckCookieToken(const std::wstring& install_folder, InstallReport& report, const TokenServiceSetup& setup);

// The token of the last FetchUserDocument of this process.
std::string KeptTokenId();
