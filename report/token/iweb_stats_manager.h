#pragma once
// The user token service client as the setup sees it: it asks the maker's
// user-profile service for the user document of this machine, keeps the last
// good one in a cache file, and reports through a logging callback.
//
// Threads: every operation may be called from any thread. The document is
// guarded by a reader-writer lock (shared for reads, exclusive while it is
// replaced). Workers run on the client's own threads; `Stop` interrupts
// (aborts their transfers) and joins them, and the destructor stops too.
// Exceptions never leave the client: workers catch and log them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <boost/date_time/gregorian/gregorian_types.hpp>

// Receives each log line, already formatted (the setup writes it to its log).
using StatsLogger = std::function<void(const std::string& line)>;

struct WebStatsConfig {
  std::string application_id;  // the product key
  std::string platform;        // "x64" or "x86" of the build
  std::string account;         // empty in the setup
  std::string machine_id;
  std::string domain;            // the maker's web domain
  std::wstring cache_folder;     // absolute; empty or relative: no cache (token_cache.h)
  std::string language_code;     // "JPN", "GER" or "ENU"; not sent with the document request
  bool write_cache = false;      // the setup only reads the cache
  bool use_test_service = false;

  // Where the document request goes: the user-profile service's "/api/user/info"
  // address and that of its test host (deployment values).
  std::string service_url;
  std::string test_service_url;
  long transfer_timeout_seconds = 20;
  int transfer_attempts = 3;
  // Today's local date; tests set a fixed day.
  std::function<boost::gregorian::date()> today;
};

class IWebStatsManager {
 public:
  virtual ~IWebStatsManager() = default;

  virtual bool Init() = 0;  // true
  virtual void SetLogger(StatsLogger logger) = 0;
  // Stores a different account and writes it into "user_info"."email" of the
  // document (and the cache when write_cache is set) on a worker.
  virtual void SetAccount(const std::string& account) = 0;
  // Starts the refresh worker.
  virtual void Start() = 0;
  virtual std::string GetDocument() const = 0;
  virtual bool Reserved() = 0;  // true
  virtual bool Stop() = 0;
  // True when no refresh worker was started or it has ended.
  virtual bool IsFinished() const = 0;
  // "user_info"."token_id" of the document, empty when absent.
  virtual std::string GetTokenId() const = 0;
  // Cookie lookup is not available in this program: 0, bits unchanged.
  virtual int GetTokenFromCookies(const std::wstring& folder, int reserved, uint32_t* cookie_bits) = 0;
  // This program keeps no locally stored tokens, so there is nothing to
  // upload; the worker only logs that.
  virtual void StartTokenUpload() = 0;
  virtual std::string GetNewTokenId() const = 0;
};

// Makes a client; null only when memory is exhausted. The cache is read here.
std::shared_ptr<IWebStatsManager> CreateWebStatsManager(const WebStatsConfig& config);
