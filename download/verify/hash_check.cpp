#include "download/verify/hash_check.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "common/hash/md5.h"
#include "common/system/scoped_handle.h"
#include "common/system/stdio_file.h"
#include "common/text/text_convert.h"

namespace {

bool Stopped(const std::atomic<bool>* stop) { return stop != nullptr && stop->load(); }

// Reads the file in chunk-sized blocks and hands each block to `on_block`.
// False when it cannot be opened, a read fails before the end (C streams
// tell a read error from the end of the file, which iostreams do not), or
// `stop` turned true (checked before every block).
template <typename OnBlock>
bool ReadBlocks(const std::wstring& path, const std::atomic<bool>* stop, OnBlock on_block) {
  ScopedStdioFile file = OpenForBinaryReading(path);
  if (!file) return false;
  std::setvbuf(file.get(), nullptr, _IONBF, 0);  // the blocks are large; no second copy
  std::unique_ptr<char[]> buffer(new char[kMd5ChunkSize]);
  for (;;) {
    if (Stopped(stop)) return false;
    const size_t got = std::fread(buffer.get(), 1, kMd5ChunkSize, file.get());
    if (got > 0) on_block(buffer.get(), got);
    if (got < kMd5ChunkSize) return std::ferror(file.get()) == 0;
  }
}

struct ChunkPass {
  bool ok = false;
  std::vector<std::string> digests;
};

ChunkPass ComputeChunkDigests(const std::wstring& path, const std::atomic<bool>* stop) {
  ChunkPass pass;
  pass.ok = ReadBlocks(path, stop, [&pass](const char* data, size_t size) {
    pass.digests.push_back(Md5TextOfMemory(data, size, HexCase::Upper));
  });
  return pass;
}

}  // namespace

std::vector<bool> MatchingChunks(const std::wstring& path, uint64_t file_size,
                                 const std::vector<std::string>& chunk_hashes, const std::atomic<bool>* stop) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(FsPath(path), error);
  if (error || size == 0 || size > file_size) return {};
  const ChunkPass chunks = ComputeChunkDigests(path, stop);
  if (!chunks.ok || Stopped(stop) || chunks.digests.size() > chunk_hashes.size()) return {};
  // A short file's last digest covers part of a chunk and cannot match.
  std::vector<bool> matching(chunk_hashes.size());
  for (size_t k = 0; k < chunks.digests.size(); ++k) matching[k] = chunks.digests[k] == chunk_hashes[k];
  return matching;
}

uint64_t ChunkCount(uint64_t file_size) { return (file_size + kMd5ChunkSize - 1) / kMd5ChunkSize; }

ChunkSpan ChunkBytes(uint64_t index, uint64_t file_size) {
  ChunkSpan span;
  span.first = index * kMd5ChunkSize;
  span.last = span.first + kMd5ChunkSize - 1;
  if (file_size > 0 && span.last > file_size - 1) span.last = file_size - 1;
  return span;
}

HashCheckReport CheckPackageHashes(const std::wstring& path, const std::string& file_hash,
                                   const std::vector<std::string>& chunk_hashes, const std::atomic<bool>* stop,
                                   const HelperThreadStart& start_helper) {
  HashCheckReport report;
  std::error_code error;
  if (!std::filesystem::exists(FsPath(path), error)) return report;

  ChunkPass chunks;
  std::function<void()> chunk_pass = [&chunks, &path, stop] { chunks = ComputeChunkDigests(path, stop); };
  std::thread chunk_thread;
  try {
    chunk_thread = start_helper ? start_helper(std::move(chunk_pass)) : std::thread(std::move(chunk_pass));
  } catch (const std::system_error&) {
    // The caller decides what a pass without its helper means.
    report.result = HashCheckResult::NoThread;
    return report;
  }
  Md5 whole;
  const bool whole_ok = ReadBlocks(path, stop, [&whole](const char* data, size_t size) { whole.Update(data, size); });
  chunk_thread.join();

  if (Stopped(stop)) {
    report.result = HashCheckResult::Stopped;
    return report;
  }
  if (!whole_ok || !chunks.ok) {
    report.result = HashCheckResult::Error;
    return report;
  }
  if (Md5Text(whole.Final(), HexCase::Upper) == file_hash) {
    report.result = HashCheckResult::Verified;
    return report;
  }
  if (chunks.digests.size() != chunk_hashes.size()) {
    report.chunk_count_mismatch = true;
    return report;
  }
  for (size_t k = 0; k < chunks.digests.size(); ++k) {
    if (chunks.digests[k] != chunk_hashes[k]) report.damaged_chunks.push_back(k);
  }
  report.result = report.damaged_chunks.empty() ? HashCheckResult::Verified : HashCheckResult::NotVerified;
  return report;
}
