/*
 * Holds the state shared between callers and the worker threads: the document text, the logger and
 * the worker list, each with its own mutex. Getters take the document lock shared and writers take
 * it exclusively. Copying is deleted because the workers hold a pointer to the object.
 */
#pragma once
// WebStatsManager: the user token service client behind IWebStatsManager.
// See iweb_stats_manager.h for the contract; this header is for the factory
// and the tests.
#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include <cjson/cJSON.h>

#include "report/token/iweb_stats_manager.h"

class WebStatsManager : public IWebStatsManager {
 public:
  explicit WebStatsManager(const WebStatsConfig& config);
  ~WebStatsManager() override;
  WebStatsManager(const WebStatsManager&) = delete;
  WebStatsManager& operator=(const WebStatsManager&) = delete;

  bool Init() override;
  void SetLogger(StatsLogger logger) override;
  void SetAccount(const std::string& account) override;
  void Start() override;
  std::string GetDocument() const override;
  bool Reserved() override;
  bool Stop() override;
  bool IsFinished() const override;
  std::string GetTokenId() const override;
  int GetTokenFromCookies(const std::wstring& folder, int reserved, uint32_t* cookie_bits) override;
  void StartTokenUpload() override;
  std::string GetNewTokenId() const override;

 private:
  void Refresh(const std::string& account);
  void RefreshGuarded(const std::string& account);
  bool PostUserInfoRequest(const std::string& account, std::string* answer);
  bool KeepCachedDocument(int new_version) const;
  void ReplaceDocument(cJSON* data);
  void WriteAccount(const std::string& account);
  void WriteCache(const std::string& document);
  std::string UserInfoMember(const char* key) const;
  void Log(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;

  // Const, so workers read it without a lock.
  const WebStatsConfig config_;
  std::string account_;  // guarded by workers_lock_; workers get a copy

  mutable std::shared_mutex document_lock_;
  // Guarded by document_lock_; the whole JSON text, empty until the cache or a refresh supplies
  // one.
  std::string document_;

  std::mutex logger_lock_;
  StatsLogger logger_;

  mutable std::mutex workers_lock_;
  std::vector<std::thread> workers_;
  bool main_started_ = false;
  // Atomic because the worker sets it without workers_lock_; main_started_ is guarded by that
  // lock.
  std::atomic<bool> main_done_{false};
  // Set only while Stop joins; the request loop reads it and libcurl's progress callback is given
  // its address.
  std::atomic<bool> stopping_{false};
};
