#pragma once
// A deterministic package for download tests: `size` bytes of a fixed-seed
// pseudo-random pattern, written to a file, with the whole-file MD5 and the
// MD5 of every 1 MiB chunk (upper-case hex, as the manifest carries them).
//
// Every 8-byte word is a hash of the seed and its index, so any byte can be
// computed without the file, no two chunks are alike (a chunk written to the
// wrong place never passes its hash), and the same seed and size always give
// the same file.
//
// The digests come from OpenSSL, not from the product's own MD5, so tests
// that compare against them check the product against an independent source.
//
// Threads: immutable after construction; const methods may be called from
// any thread.
#include <cstdint>
#include <string>
#include <vector>

namespace testfarm {

class PackageFile {
 public:
  static constexpr uint64_t kChunkSize = 1048576;

  // Writes the file at `path` (replacing it); throws std::runtime_error on
  // failure.
  PackageFile(const std::string& path, uint64_t size, uint64_t seed = 1);

  // The byte at `offset` of a package made with `seed`.
  static uint8_t ByteAt(uint64_t seed, uint64_t offset);

  const std::string& Path() const { return path_; }
  std::string Name() const;  // base name of Path()
  uint64_t Size() const { return size_; }
  uint64_t Seed() const { return seed_; }

  // Expected content of [offset, offset + length), computed, not read.
  std::string Bytes(uint64_t offset, uint64_t length) const;

  const std::string& Md5() const { return md5_; }
  const std::vector<std::string>& ChunkMd5s() const { return chunk_md5s_; }
  uint64_t ChunkCount() const { return chunk_md5s_.size(); }

 private:
  std::string path_;
  uint64_t size_;
  uint64_t seed_;
  std::string md5_;
  std::vector<std::string> chunk_md5s_;
};

// Upper-case hex MD5 of a memory block (OpenSSL).
std::string Md5Hex(const std::string& data);

}  // namespace testfarm
