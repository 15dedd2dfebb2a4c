/*
 * Converts between a package header's raw bytes and its fields, and decides whether those fields
 * can be used. ReadPackageHeader follows the offset stored near the start of the file to the
 * header and parses it. Parsing alone judges nothing: callers still have to pass the result to
 * CheckPackageParts before using the offsets, and to IsUsableDefaultFolderName before using the
 * name.
 */
#include "package/package_layout.h"

#include <algorithm>
#include <cstring>

#include "package/package_error.h"

namespace {

uint64_t ReadLittleEndian(const uint8_t* bytes, size_t width) {
  uint64_t value = 0;
  // Goes from the highest byte down: the bytes 34 12 give 0x12 first, then 0x1234. The host's byte
  // order plays no part.
  for (size_t i = width; i > 0; --i) value = (value << 8) | bytes[i - 1];
  return value;
}

void WriteLittleEndian(uint8_t* bytes, size_t width, uint64_t value) {
  for (size_t i = 0; i < width; ++i) {
    bytes[i] = static_cast<uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

PackageHeader ParsePackageHeader(const PackageHeaderBytes& bytes) {
  PackageHeader header;
  header.bytes = bytes;
  header.uninstaller_offset = ReadLittleEndian(&bytes[kUninstallerOffsetField], 8);
  header.uninstaller_size = static_cast<uint32_t>(ReadLittleEndian(&bytes[kUninstallerSizeField], 4));
  header.archive_offset = ReadLittleEndian(&bytes[kArchiveOffsetField], 8);
  header.archive_size = ReadLittleEndian(&bytes[kArchiveSizeField], 8);
  const auto name_begin = bytes.begin() + kDefaultFolderNameField;
  // The search stops at the header's end. Without a terminator the name takes all 3975 remaining
  // bytes and is marked unterminated.
  const auto name_end = std::find(name_begin, bytes.end(), uint8_t{0});
  header.default_folder_name.assign(name_begin, name_end);
  header.folder_name_terminated = name_end != bytes.end();
  return header;
}

PackageHeaderBytes BuildPackageHeader(uint64_t uninstaller_offset, uint32_t uninstaller_size,
                                      uint64_t archive_offset, uint64_t archive_size,
                                      const std::string& default_folder_name) {
  PackageHeaderBytes bytes{};
  WriteLittleEndian(&bytes[kUninstallerOffsetField], 8, uninstaller_offset);
  WriteLittleEndian(&bytes[kUninstallerSizeField], 4, uninstaller_size);
  WriteLittleEndian(&bytes[kArchiveOffsetField], 8, archive_offset);
  WriteLittleEndian(&bytes[kArchiveSizeField], 8, archive_size);
  // The cap of 3974 bytes leaves at least the header's last byte zero, which terminates the name.
  const size_t length = std::min(default_folder_name.size(), kMaxDefaultFolderNameLength);
  std::memcpy(&bytes[kDefaultFolderNameField], default_folder_name.data(), length);
  return bytes;
}

bool RangeInsideFile(uint64_t offset, uint64_t size, uint64_t length) {
  // Subtracting after the first test cannot wrap. For offset 10, size 2^64-1 and length 100 a sum
  // would wrap to 9 and pass; here the size is compared with 90 and fails. An empty range at the
  // very end is inside.
  return offset <= length && size <= length - offset;
}

bool IsUsableDefaultFolderName(const PackageHeader& header) {
  const std::string& name = header.default_folder_name;
  if (!header.folder_name_terminated || name.empty()) return false;
  // Any colon is refused, which covers drive forms such as "C:folder".
  if (IsSeparator(name.front()) || name.find(':') != std::string::npos) return false;
  size_t begin = 0;
  while (begin <= name.size()) {
    size_t end = begin;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string level = name.substr(begin, end - begin);
    // Compares whole levels: "a\..\b" is refused, while "a..b" is an ordinary name. Empty levels,
    // as after a trailing separator, pass.
    if (level == "." || level == "..") return false;
    begin = end + 1;
  }
  return true;
}

HeaderRead ReadPackageHeader(PackageFile& file) {
  HeaderRead read;
  const uint64_t length = file.Length();
  uint8_t offset_bytes[8] = {};
  // The file needs at least 40 bytes to hold the offset, 32 before it and 8 for itself.
  if (!RangeInsideFile(kHeaderOffsetPosition, sizeof offset_bytes, length) ||
      !file.ReadAt(kHeaderOffsetPosition, offset_bytes, sizeof offset_bytes)) {
    read.error = package_error::kOffsetError;
    return read;
  }
  read.header_offset = ReadLittleEndian(offset_bytes, sizeof offset_bytes);
  PackageHeaderBytes bytes{};
  // The offset comes straight from the file, so its range is checked before the read. It stays in
  // the result even when this fails.
  if (!RangeInsideFile(read.header_offset, kPackageHeaderSize, length) ||
      !file.ReadAt(read.header_offset, bytes.data(), bytes.size())) {
    read.error = package_error::kOffsetError;
    return read;
  }
  read.header = ParsePackageHeader(bytes);
  return read;
}

int CheckPackageParts(const PackageHeader& header, uint64_t file_length) {
  // Only the bounds are checked; an empty part passes, and overlapping parts are not detected.
  if (!RangeInsideFile(header.archive_offset, header.archive_size, file_length)) {
    return package_error::kReadFileError;
  }
  if (!RangeInsideFile(header.uninstaller_offset, header.uninstaller_size, file_length)) {
    return package_error::kReadFileError;
  }
  return 0;
}
