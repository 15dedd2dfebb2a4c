#pragma once
// The integrity check of a downloaded package: its whole-file MD5 and the MD5
// of every 1 MiB chunk against the manifest.
//
// The whole-file digest and the chunk digests are computed in one pass over
// the file, on two threads, so a damaged file costs no second read after the
// first. Upper-case digest texts are compared byte for byte with the
// manifest's, so a manifest with lower-case digits never matches.
//
// Threads: blocking, callable from any thread; it starts and joins one helper
// thread of its own, through `start_helper` when one is given (it returns a
// running thread or throws std::system_error as std::thread does).
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

enum class HashCheckResult : int {
  NoThread = -3,     // the helper thread could not be started: nothing is known
  Stopped = -2,      // `stop` turned true: the pass ended early, nothing is known
  Error = -1,        // the file could not be opened or read
  NotVerified = 0,   // missing file, chunk-count mismatch, or damaged chunks
  Verified = 1,
};

struct HashCheckReport {
  HashCheckResult result = HashCheckResult::NotVerified;
  // Indexes of the chunks whose digest differs from the manifest's (only
  // when the whole-file digest did not match and the chunk counts agree).
  std::vector<uint64_t> damaged_chunks;
  bool chunk_count_mismatch = false;
};

// Checks the file at `path` (wide). Verified when the whole-file
// digest matches, or when every chunk digest matches (the chunks decide even
// when the whole-file digest does not). Both passes look at `stop` (when
// given) before every block and end early once it is true, so stopping a
// download never waits for the hash pass of a large file.
using HelperThreadStart = std::function<std::thread(std::function<void()> body)>;
HashCheckReport CheckPackageHashes(const std::wstring& path, const std::string& file_hash,
                                   const std::vector<std::string>& chunk_hashes,
                                   const std::atomic<bool>* stop = nullptr,
                                   const HelperThreadStart& start_helper = HelperThreadStart());

// The chunks of the file at `path` whose digest matches the manifest's, in
// chunk order (true: keep it); a file shorter than `file_size` (an attempt
// that failed before its last range finished) is judged on the chunks it
// holds whole. Empty when the file is empty, longer than `file_size`, cannot
// be read, has more chunks than the manifest, or `stop` turned true.
std::vector<bool> MatchingChunks(const std::wstring& path, uint64_t file_size,
                                 const std::vector<std::string>& chunk_hashes, const std::atomic<bool>* stop = nullptr);

// How many chunk digests a file of `file_size` has.
uint64_t ChunkCount(uint64_t file_size);

// First and last byte (inclusive) of chunk `index` in a file of `file_size`.
struct ChunkSpan {
  uint64_t first = 0;
  uint64_t last = 0;
};
ChunkSpan ChunkBytes(uint64_t index, uint64_t file_size);
