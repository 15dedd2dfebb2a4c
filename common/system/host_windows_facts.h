#pragma once
// The stand-in for the running Windows in host builds (windows_facts_posix.cpp).
// Host builds only: Windows builds read the real system and do not define
// these functions.
//
// Threads: the stand-in is guarded by a mutex; tests set it before the code
// under test asks, and reset it when done.
#include <cstdint>

#include "common/system/windows_facts.h"

struct HostWindowsFacts {
  uint16_t native_architecture = kArchitectureAmd64;
  uint32_t major = 10;
  uint32_t minor = 0;
  uint32_t build = 19045;
  uint16_t system_lang_id = 0x0409;
  // What GetVersionExW and ntdll would answer on that system; the default
  // gives version code 22.
  OsVersionFacts os_version = DefaultOsVersionFacts();

  static OsVersionFacts DefaultOsVersionFacts() {
    OsVersionFacts facts;
    facts.platform_id = 2;
    facts.reported_major = 6;
    facts.reported_minor = 2;
    facts.product_type = kProductTypeWorkstation;
    facts.architecture = kArchitectureAmd64;
    facts.ntdll_loaded = true;
    facts.real_version_known = true;
    facts.real_major = 10;
    facts.real_minor = 0;
    return facts;
  }
};

// Replaces the stand-in values (and forgets the kept version code).
void SetHostWindowsFactsForTesting(const HostWindowsFacts& facts);
// Back to the defaults above.
void ResetHostWindowsFactsForTesting();
