/*
 * Computes MD5 digests of memory, open files and files named by path, and turns them into 32 hex
 * digits. Input of any length goes through Md5::Update, which cuts it into 64-byte blocks for
 * Md5Block; Final adds the padding and reads the digest out of the state, after which the object
 * is used up. The file helpers feed their reads to one Md5, except the chunk helper, which hashes
 * each read separately. Those given an open FILE* hash it from its start and then put its position
 * back. Results are written to the caller only on success.
 */
#include "common/hash/md5.h"

#include <cstring>
#include <fstream>
#include <memory>

#include "common/text/text_convert.h"

namespace {

constexpr size_t kBlockSize = 64;
// The two read sizes affect speed only, never the digest, since Update accepts input split at any
// point. The smaller buffer sits on the stack, the larger one on the heap.
constexpr size_t kOpenFileReadSize = 1024;
constexpr size_t kPathReadSize = 65536;
// Two digits for each of the 16 digest bytes, without the terminating NUL; a char buffer needs one
// more.
constexpr size_t kDigestTextSize = 32;

// MD5 words are little-endian whatever the host is; memcpy keeps the load
// legal for unaligned input and compiles to a plain load on x86.
inline uint32_t LoadLittleEndian32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap32(v);
#endif
  return v;
}

// Shifts give the same byte order on any host: 0x67452301 is stored as 01 23 45 67.
inline void StoreLittleEndian32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// `s` must lie between 1 and 31, because shifting a 32-bit value by 32 is undefined. The steps
// below use 4 to 23.
inline uint32_t RotateLeft(uint32_t v, int s) { return (v << s) | (v >> (32 - s)); }

// The four auxiliary functions in forms that keep the dependency chain on
// the previous step short: G's two halves are independent, so adding them
// (they never share a set bit) overlaps better than the xor form.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) + (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// The message word and constant are added first: they do not depend on the
// previous step, so only f and the rotation sit on the critical path.
#define MD5_STEP(f, a, b, c, d, x, t, s) \
  a += (x) + (t);                        \
  a += f(b, c, d);                       \
  a = RotateLeft(a, s) + b

// Mixes one 64-byte block into the state in four rounds of 16 steps. Instead of moving values
// between variables, each step names them in a rotated order (a, d, c, b are updated in turn).
// Every step uses the result of the one before, so the steps cannot be reordered.
void Md5Block(uint32_t state[4], const uint8_t* block) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLittleEndian32(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

  MD5_STEP(F, a, b, c, d, x[0], 0xd76aa478, 7);
  MD5_STEP(F, d, a, b, c, x[1], 0xe8c7b756, 12);
  MD5_STEP(F, c, d, a, b, x[2], 0x242070db, 17);
  MD5_STEP(F, b, c, d, a, x[3], 0xc1bdceee, 22);
  MD5_STEP(F, a, b, c, d, x[4], 0xf57c0faf, 7);
  MD5_STEP(F, d, a, b, c, x[5], 0x4787c62a, 12);
  MD5_STEP(F, c, d, a, b, x[6], 0xa8304613, 17);
  MD5_STEP(F, b, c, d, a, x[7], 0xfd469501, 22);
  MD5_STEP(F, a, b, c, d, x[8], 0x698098d8, 7);
  MD5_STEP(F, d, a, b, c, x[9], 0x8b44f7af, 12);
  MD5_STEP(F, c, d, a, b, x[10], 0xffff5bb1, 17);
  MD5_STEP(F, b, c, d, a, x[11], 0x895cd7be, 22);
  MD5_STEP(F, a, b, c, d, x[12], 0x6b901122, 7);
  MD5_STEP(F, d, a, b, c, x[13], 0xfd987193, 12);
  MD5_STEP(F, c, d, a, b, x[14], 0xa679438e, 17);
  MD5_STEP(F, b, c, d, a, x[15], 0x49b40821, 22);

  // From here the message words are no longer taken in order: the index grows by 5 modulo 16 (1,
  // 6, 11, 0, ...).
  MD5_STEP(G, a, b, c, d, x[1], 0xf61e2562, 5);
  MD5_STEP(G, d, a, b, c, x[6], 0xc040b340, 9);
  MD5_STEP(G, c, d, a, b, x[11], 0x265e5a51, 14);
  MD5_STEP(G, b, c, d, a, x[0], 0xe9b6c7aa, 20);
  MD5_STEP(G, a, b, c, d, x[5], 0xd62f105d, 5);
  MD5_STEP(G, d, a, b, c, x[10], 0x02441453, 9);
  MD5_STEP(G, c, d, a, b, x[15], 0xd8a1e681, 14);
  MD5_STEP(G, b, c, d, a, x[4], 0xe7d3fbc8, 20);
  MD5_STEP(G, a, b, c, d, x[9], 0x21e1cde6, 5);
  MD5_STEP(G, d, a, b, c, x[14], 0xc33707d6, 9);
  MD5_STEP(G, c, d, a, b, x[3], 0xf4d50d87, 14);
  MD5_STEP(G, b, c, d, a, x[8], 0x455a14ed, 20);
  MD5_STEP(G, a, b, c, d, x[13], 0xa9e3e905, 5);
  MD5_STEP(G, d, a, b, c, x[2], 0xfcefa3f8, 9);
  MD5_STEP(G, c, d, a, b, x[7], 0x676f02d9, 14);
  MD5_STEP(G, b, c, d, a, x[12], 0x8d2a4c8a, 20);

  // Third round: the index grows by 3 modulo 16, starting at 5.
  MD5_STEP(H, a, b, c, d, x[5], 0xfffa3942, 4);
  MD5_STEP(H, d, a, b, c, x[8], 0x8771f681, 11);
  MD5_STEP(H, c, d, a, b, x[11], 0x6d9d6122, 16);
  MD5_STEP(H, b, c, d, a, x[14], 0xfde5380c, 23);
  MD5_STEP(H, a, b, c, d, x[1], 0xa4beea44, 4);
  MD5_STEP(H, d, a, b, c, x[4], 0x4bdecfa9, 11);
  MD5_STEP(H, c, d, a, b, x[7], 0xf6bb4b60, 16);
  MD5_STEP(H, b, c, d, a, x[10], 0xbebfbc70, 23);
  MD5_STEP(H, a, b, c, d, x[13], 0x289b7ec6, 4);
  MD5_STEP(H, d, a, b, c, x[0], 0xeaa127fa, 11);
  MD5_STEP(H, c, d, a, b, x[3], 0xd4ef3085, 16);
  MD5_STEP(H, b, c, d, a, x[6], 0x04881d05, 23);
  MD5_STEP(H, a, b, c, d, x[9], 0xd9d4d039, 4);
  MD5_STEP(H, d, a, b, c, x[12], 0xe6db99e5, 11);
  MD5_STEP(H, c, d, a, b, x[15], 0x1fa27cf8, 16);
  MD5_STEP(H, b, c, d, a, x[2], 0xc4ac5665, 23);

  // Fourth round: the index grows by 7 modulo 16, starting at 0.
  MD5_STEP(I, a, b, c, d, x[0], 0xf4292244, 6);
  MD5_STEP(I, d, a, b, c, x[7], 0x432aff97, 10);
  MD5_STEP(I, c, d, a, b, x[14], 0xab9423a7, 15);
  MD5_STEP(I, b, c, d, a, x[5], 0xfc93a039, 21);
  MD5_STEP(I, a, b, c, d, x[12], 0x655b59c3, 6);
  MD5_STEP(I, d, a, b, c, x[3], 0x8f0ccc92, 10);
  MD5_STEP(I, c, d, a, b, x[10], 0xffeff47d, 15);
  MD5_STEP(I, b, c, d, a, x[1], 0x85845dd1, 21);
  MD5_STEP(I, a, b, c, d, x[8], 0x6fa87e4f, 6);
  MD5_STEP(I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
  MD5_STEP(I, c, d, a, b, x[6], 0xa3014314, 15);
  MD5_STEP(I, b, c, d, a, x[13], 0x4e0811a1, 21);
  MD5_STEP(I, a, b, c, d, x[4], 0xf7537e82, 6);
  MD5_STEP(I, d, a, b, c, x[11], 0xbd3af235, 10);
  MD5_STEP(I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
  MD5_STEP(I, b, c, d, a, x[9], 0xeb86d391, 21);

  // The block's result is added to the old state, modulo 2^32, which chains each block to those
  // before it.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

#undef MD5_STEP

// Restores a FILE*'s position when the digest of an open file is done, on
// every return path. fgetpos/fsetpos carry 64-bit positions where ftell's
// `long` would not (Windows).
class FilePositionKeeper {
 public:
  // `position_` is declared before `saved_`, so it already exists when fgetpos fills it during the
  // initialisation of `saved_`.
  explicit FilePositionKeeper(std::FILE* file) : file_(file), saved_(std::fgetpos(file, &position_) == 0) {}
  ~FilePositionKeeper() {
    if (saved_) std::fsetpos(file_, &position_);
  }
  // A copy would set the position a second time when it is destroyed.
  FilePositionKeeper(const FilePositionKeeper&) = delete;
  FilePositionKeeper& operator=(const FilePositionKeeper&) = delete;

  bool saved() const { return saved_; }

 private:
  std::FILE* file_;
  std::fpos_t position_;
  bool saved_;
};

bool RewindForReading(std::FILE* file) {
  // fseek clears the end-of-file flag but not the error flag. An old error left on the stream
  // would make the ferror check after the read loop reject a good read.
  std::clearerr(file);
  return std::fseek(file, 0, SEEK_SET) == 0;
}

}  // namespace

Md5::Md5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, buffer_{} {}

void Md5::Transform(const uint8_t* block) { Md5Block(state_, block); }

// Between calls `buffered_` stays below 64 and counts the bytes waiting in `buffer_`. For example,
// 100 bytes transform one block and leave 36; another 50 fill the buffer with 28, transform it and
// leave 22.
void Md5::Update(const void* data, size_t size) {
  const uint8_t* input = static_cast<const uint8_t*>(data);
  length_ += size;
  if (buffered_ > 0) {
    size_t take = kBlockSize - buffered_;
    if (take > size) take = size;
    std::memcpy(buffer_ + buffered_, input, take);
    buffered_ += take;
    input += take;
    size -= take;
    // The input is used up without completing a block, so there is nothing to transform yet.
    if (buffered_ < kBlockSize) return;
    Transform(buffer_);
    buffered_ = 0;
  }
  // Whole blocks straight from the caller's memory: no copy on the hot path.
  for (; size >= kBlockSize; input += kBlockSize, size -= kBlockSize) Transform(input);
  // The buffer is empty at this point, so the tail goes to its front.
  if (size > 0) {
    std::memcpy(buffer_, input, size);
    buffered_ = size;
  }
}

Md5Digest Md5::Final() {
  // Taken before the padding goes through Update, which would add it to `length_`.
  const uint64_t bit_length = length_ * 8;
  uint8_t padding[kBlockSize * 2] = {0x80};
  // Pads until 8 bytes are missing from a full block, leaving room for the length. With 3 bytes
  // buffered it adds 53 (3 + 53 + 8 = 64); with 60 the length no longer fits, so it adds 60 and
  // fills two blocks (60 + 60 + 8 = 128). At least one byte is added, the 0x80 marker.
  size_t pad_size = (buffered_ < 56 ? 56 : 120) - buffered_;
  uint8_t length_bytes[8];
  for (int i = 0; i < 8; ++i) length_bytes[i] = static_cast<uint8_t>(bit_length >> (8 * i));
  Update(padding, pad_size);
  // This completes the last block, so Update transforms it and `state_` is final when it is read
  // below.
  Update(length_bytes, sizeof length_bytes);

  Md5Digest digest;
  for (int i = 0; i < 4; ++i) StoreLittleEndian32(digest.bytes + 4 * i, state_[i]);
  return digest;
}

std::string Md5Text(const Md5Digest& digest, HexCase hex_case) {
  const char* digits = hex_case == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text(kDigestTextSize, '0');
  for (size_t i = 0; i < sizeof digest.bytes; ++i) {
    // High half first: the byte 0xd4 becomes "d4".
    text[2 * i] = digits[digest.bytes[i] >> 4];
    text[2 * i + 1] = digits[digest.bytes[i] & 0x0F];
  }
  return text;
}

Md5Digest Md5OfMemory(const void* data, size_t size) {
  Md5 md5;
  md5.Update(data, size);
  return md5.Final();
}

std::string Md5TextOfMemory(const void* data, size_t size, HexCase hex_case) {
  return Md5Text(Md5OfMemory(data, size), hex_case);
}

// `out` needs room for 33 characters, and a smaller buffer is refused before the file is touched.
// An empty file is not an error; it gives the digest of no data.
bool Md5TextOfOpenFile(std::FILE* file, char* out, size_t out_size, HexCase hex_case) {
  if (file == nullptr || out == nullptr || out_size < kDigestTextSize + 1) return false;
  FilePositionKeeper keeper(file);
  if (!keeper.saved() || !RewindForReading(file)) return false;

  Md5 md5;
  uint8_t block[kOpenFileReadSize];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) md5.Update(block, got);
  // fread returns 0 both at the end and on an error; only this check keeps the digest of a partly
  // read file from being returned.
  if (std::ferror(file)) return false;

  std::string text = Md5Text(md5.Final(), hex_case);
  std::memcpy(out, text.c_str(), kDigestTextSize + 1);
  return true;
}

bool Md5TextOfFile(const std::wstring& path, std::string* out, HexCase hex_case) {
  if (out == nullptr) return false;
  std::ifstream in(FsPath(path), std::ios::binary);
  if (!in.is_open()) return false;

  Md5 md5;
  std::unique_ptr<char[]> block(new char[kPathReadSize]);
  // The loop goes by gcount, not by the stream's state, because a short last read sets failbit
  // although it delivered data. A file of 70000 bytes gives 65536, then 4464, then 0.
  while (in.read(block.get(), kPathReadSize), in.gcount() > 0) {
    md5.Update(block.get(), static_cast<size_t>(in.gcount()));
  }
  // eof is the normal end; bad() alone means a read failed (e.g. a folder).
  if (in.bad()) return false;
  *out = Md5Text(md5.Final(), hex_case);
  return true;
}

// Gives one text per kMd5ChunkSize bytes, in file order, the last one covering whatever remains: a
// file of two and a half chunks gives three. An empty file gives an empty list and still returns
// true.
bool Md5ChunkTextsOfOpenFile(std::FILE* file, std::vector<std::string>* out, HexCase hex_case) {
  if (file == nullptr || out == nullptr) return false;
  FilePositionKeeper keeper(file);
  if (!keeper.saved() || !RewindForReading(file)) return false;

  std::vector<std::string> texts;
  std::unique_ptr<uint8_t[]> block(new uint8_t[kMd5ChunkSize]);
  size_t got;
  // fread returns less than a full chunk only at the end or on an error, so each chunk starts at a
  // multiple of kMd5ChunkSize.
  while ((got = std::fread(block.get(), 1, kMd5ChunkSize, file)) > 0) {
    texts.push_back(Md5TextOfMemory(block.get(), got, hex_case));
  }
  // The texts are collected locally, so a read error halfway leaves the caller's list as it was.
  if (std::ferror(file)) return false;
  *out = std::move(texts);
  return true;
}
