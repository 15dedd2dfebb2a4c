#pragma once
// The records a download is described by: one `UrlCfg` per mirror URL and the
// `DownloadJob` the manifest is turned into.
//
// Plain values, copied between threads by whoever owns them; no locking here.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Longest texts the records accept (the buffers of the original layout held one
// more character for the terminator). Longer input is rejected where it enters.
constexpr size_t kMaxUrlLength = 1039;
// In characters of the wide path: the system's MAX_PATH less the terminator.
constexpr size_t kMaxTargetPathLength = 259;

// Mirror slots of a job; a manifest's URLs beyond this count are ignored.
constexpr size_t kUrlSlotCount = 10;

// Ranges fetched in parallel from each mirror; the mirror check raises it when
// the CDN is the only mirror left.
constexpr int32_t kDefaultThreadsPerUrl = 2;

// One mirror URL and what the mirror check learnt about it. The statistics
// record reads the same record back as per-URL information.
struct UrlCfg {
  std::string url;
  bool valid = false;  // supplied by the manifest; cleared when the mirror fails its check
  int32_t ping_time_ms = 0;
  bool network_not_full = false;
  std::string host;  // host part of the URL, or the CDN label for the CDN entry
  bool ping_answered = false;
  int64_t expected_size = 0;  // the manifest's size, copied in by the mirror check
  int64_t reported_size = 0;  // the size the mirror reported (negative: unknown)
};

// One download: what to fetch, from where, and how to check it.
struct DownloadJob {
  // Full path of the file to create. Wide, so that a user folder named in
  // letters outside the ANSI code page works; each system call takes it as
  // it is (Windows) or as UTF-8 (elsewhere).
  std::wstring target_path;
  // Read from the manifest as a signed 32-bit number, so at most 2,147,483,647.
  uint64_t file_size = 0;
  std::array<UrlCfg, kUrlSlotCount> urls;  // manifest order; unused slots stay not valid
  std::string file_hash;                   // MD5 of the whole file, upper-case hex
  std::vector<std::string> chunk_hashes;   // MD5 of each 1 MiB chunk, in chunk order
  int32_t threads_per_url = kDefaultThreadsPerUrl;
};
