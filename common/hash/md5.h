#pragma once
// MD5 (RFC 1321) and the digest forms the program uses: of a memory block, of
// an open file, of a file by path, and of every 1 MiB chunk of a file.
// Digest text is 32 hexadecimal digits, first byte first, upper case unless
// the lower-case form is asked for.
//
// Md5 objects are not shared between threads; the free functions are
// thread-safe as long as callers do not share the FILE* they pass.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr size_t kMd5ChunkSize = 1048576;  // one verification chunk

enum class HexCase { Upper, Lower };

struct Md5Digest {
  uint8_t bytes[16] = {};
};

class Md5 {
 public:
  Md5();
  void Update(const void* data, size_t size);
  Md5Digest Final();  // the object must not be updated afterwards

 private:
  void Transform(const uint8_t* block);

  uint32_t state_[4];
  uint64_t length_ = 0;  // bytes hashed so far
  uint8_t buffer_[64];
  size_t buffered_ = 0;
};

std::string Md5Text(const Md5Digest& digest, HexCase hex_case = HexCase::Upper);

Md5Digest Md5OfMemory(const void* data, size_t size);
std::string Md5TextOfMemory(const void* data, size_t size, HexCase hex_case = HexCase::Upper);

// Digest text of an open file, read from its start in 1,024-byte blocks; the
// file position is restored. Fails when `out_size` holds fewer than 33 bytes
// (32 digits and the terminator) or the file cannot be read.
bool Md5TextOfOpenFile(std::FILE* file, char* out, size_t out_size, HexCase hex_case = HexCase::Upper);

// Digest text of a file by path; false when it does not exist or cannot be
// opened for binary reading.
bool Md5TextOfFile(const std::wstring& path, std::string* out, HexCase hex_case = HexCase::Upper);

// One digest text per 1 MiB block read from the start of an open file until a
// read returns nothing (the last block may be shorter); position restored.
// An empty file gives no digests. False when the file cannot be read.
bool Md5ChunkTextsOfOpenFile(std::FILE* file, std::vector<std::string>* out, HexCase hex_case = HexCase::Upper);
