/*
 * Fills a file with bytes computed from a seed and hashes them on the way. The constructor builds
 * one chunk at a time through Bytes(), writes it, and feeds the same memory to the whole-file
 * digest and to a digest of its own. Bytes() and ByteAt() share one word function, so expected
 * content can be recomputed at any offset without reading the file.
 */
#include "testing/farm/package_file.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace testfarm {
namespace {

// Every step can be undone (xor with a shifted copy, multiplication by an odd number), so
// different inputs never give the same word.
uint64_t SplitMix64(uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// The seed is hashed before the index is mixed in. With a plain seed ^ index, seed 1 at index 2
// and seed 2 at index 1 would both hash 3 and share a word.
uint64_t WordAt(uint64_t seed, uint64_t index) { return SplitMix64(SplitMix64(seed) ^ index); }

class Md5Hasher {
 public:
  Md5Hasher() : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_md5(), nullptr) != 1)
      throw std::runtime_error("OpenSSL MD5 unavailable");
  }
  void Update(const void* data, size_t size) { EVP_DigestUpdate(context_.get(), data, size); }
  std::string HexFinal() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_.get(), digest, &length);
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
      text += kHex[digest[i] >> 4];
      text += kHex[digest[i] & 15];
    }
    return text;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

uint8_t PackageFile::ByteAt(uint64_t seed, uint64_t offset) {
  // Bytes come out of a word lowest first: offset 13 is word 1, shifted right by 8 * 5 = 40 bits.
  return static_cast<uint8_t>(WordAt(seed, offset / 8) >> (8 * (offset % 8)));
}

PackageFile::PackageFile(const std::string& path, uint64_t size, uint64_t seed)
    : path_(path), size_(size), seed_(seed) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) throw std::runtime_error("cannot create package " + path);
  Md5Hasher whole;
  for (uint64_t offset = 0; offset < size; offset += kChunkSize) {
    // The last chunk may be short: 16 * kChunkSize + 12345 bytes give 17 chunks, the last of 12345
    // bytes. Size 0 gives no chunks and the MD5 of empty input.
    std::string chunk = Bytes(offset, std::min(kChunkSize, size - offset));
    if (std::fwrite(chunk.data(), 1, chunk.size(), file.get()) != chunk.size())
      throw std::runtime_error("cannot write package " + path);
    whole.Update(chunk.data(), chunk.size());
    chunk_md5s_.push_back(Md5Hex(chunk));
  }
  // fwrite may only have filled the buffer, so a full disk can first show up here; FileCloser
  // drops the result of fclose.
  if (std::fflush(file.get()) != 0) throw std::runtime_error("cannot write package " + path);
  md5_ = whole.HexFinal();
}

std::string PackageFile::Name() const {
  size_t slash = path_.rfind('/');
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string PackageFile::Bytes(uint64_t offset, uint64_t length) const {
  std::string bytes(length, '\0');
  // No offset divided by 8 can reach this value, so the first pass always computes its word.
  uint64_t word_index = UINT64_MAX;
  uint64_t word = 0;
  for (uint64_t i = 0; i < length; ++i) {
    uint64_t at = offset + i;
    if (at / 8 != word_index) {
      word_index = at / 8;
      word = WordAt(seed_, word_index);
    }
    bytes[i] = static_cast<char>(word >> (8 * (at % 8)));
  }
  return bytes;
}

std::string Md5Hex(const std::string& data) {
  Md5Hasher hasher;
  hasher.Update(data.data(), data.size());
  return hasher.HexFinal();
}

}  // namespace testfarm
