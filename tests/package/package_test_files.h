#pragma once
// Whole-file reads and writes and little-endian patches, for the tests that
// make packages and then break them one field at a time.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace package_test {

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes `bytes` to `file`, making its folders first.
inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline uint64_t ReadU64(const std::string& bytes, uint64_t at) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// Overwrites the 64-bit little-endian number at `at`.
inline void PatchU64(const std::filesystem::path& file, uint64_t at, uint64_t value) {
  std::string bytes = ReadBytes(file);
  for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
  WriteBytes(file, bytes);
}

}  // namespace package_test
