/*
 * Answers the system questions from one HostWindowsFacts value held in the process. Readers copy
 * the whole value under a mutex and work on the copy, so a single answer never mixes two settings.
 * Storing new facts also drops the version code kept in windows_facts.cpp.
 */
#include <mutex>

#include "common/log/ilog.h"
#include "common/system/host_windows_facts.h"
#include "common/system/windows_facts.h"

namespace {

std::mutex g_facts_mutex;

HostWindowsFacts& Facts() {
  static HostWindowsFacts facts;
  return facts;
}

HostWindowsFacts Snapshot() {
  std::lock_guard<std::mutex> lock(g_facts_mutex);
  return Facts();
}

}  // namespace

void SetHostWindowsFactsForTesting(const HostWindowsFacts& facts) {
  {
    std::lock_guard<std::mutex> lock(g_facts_mutex);
    Facts() = facts;
  }
  // Has to follow the assignment: if the code were dropped first, a call in between could keep one
  // computed from the old facts.
  ForgetKeptOsVersionCode();
}

void ResetHostWindowsFactsForTesting() { SetHostWindowsFactsForTesting(HostWindowsFacts()); }

uint16_t NativeProcessorArchitecture() { return Snapshot().native_architecture; }

void GetWindowsVersionNumbers(uint32_t* major, uint32_t* minor, uint32_t* build) {
  HostWindowsFacts facts = Snapshot();
  if (major != nullptr) *major = facts.major;
  if (minor != nullptr) *minor = facts.minor;
  if (build != nullptr) *build = facts.build & 0xFFFF;
}

bool IsWindows7OrLater() {
  HostWindowsFacts facts = Snapshot();
  LogPrintf("Window Version : %d,%d", static_cast<int>(facts.major), static_cast<int>(facts.minor));
  return IsWindows7OrLaterVersion(facts.major, facts.minor);
}

bool ReadOsVersionFacts(OsVersionFacts* facts) {
  *facts = Snapshot().os_version;
  return true;
}

uint16_t SystemDefaultLangId() { return Snapshot().system_lang_id; }
