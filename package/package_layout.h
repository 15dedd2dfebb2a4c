#pragma once
// The local package file: an installer image followed by the product's
// uninstaller, its files as one 7z archive, and a 4096-byte header that
// describes where each part lies. All integers are little-endian.
//
//   file byte 32    u64  offset H of the header; H + 4096 <= file length
//   H + 8           u64  offset of the embedded uninstaller
//   H + 16          u32  size of the embedded uninstaller
//   H + 24          u64  offset of the archive
//   H + 32          u64  size of the archive
//   H + 121         text default program folder name (NUL-terminated,
//                        narrow text), used when no install folder is given
//
// A package comes from outside the program: nothing read from it is used
// before it has been checked against the file's length, and the folder name
// is never read past the end of the header.
//
// Pure functions and a file reader: any thread may call them on its own data.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "package/package_file.h"

constexpr uint64_t kHeaderOffsetPosition = 32;
constexpr size_t kPackageHeaderSize = 4096;
constexpr size_t kUninstallerOffsetField = 8;
constexpr size_t kUninstallerSizeField = 16;
constexpr size_t kArchiveOffsetField = 24;
constexpr size_t kArchiveSizeField = 32;
constexpr size_t kDefaultFolderNameField = 121;
// Longest folder name a header can hold with its terminator.
constexpr size_t kMaxDefaultFolderNameLength = kPackageHeaderSize - kDefaultFolderNameField - 1;

using PackageHeaderBytes = std::array<uint8_t, kPackageHeaderSize>;

struct PackageHeader {
  PackageHeaderBytes bytes{};  // as read; "uninstall.exe.bin" receives them unchanged
  uint64_t uninstaller_offset = 0;
  uint32_t uninstaller_size = 0;
  uint64_t archive_offset = 0;
  uint64_t archive_size = 0;
  std::string default_folder_name;  // up to the terminator or the header's end
  bool folder_name_terminated = false;
};

// The fields of a header.
PackageHeader ParsePackageHeader(const PackageHeaderBytes& bytes);

// A header with these fields (and zeros elsewhere). A folder name longer
// than kMaxDefaultFolderNameLength is cut to it.
PackageHeaderBytes BuildPackageHeader(uint64_t uninstaller_offset, uint32_t uninstaller_size,
                                      uint64_t archive_offset, uint64_t archive_size,
                                      const std::string& default_folder_name);

// True when the `size` bytes at `offset` lie inside a file of `length`
// bytes; sums that would overflow are outside.
bool RangeInsideFile(uint64_t offset, uint64_t size, uint64_t length);

// Whether a header's default folder name can be put below Program Files:
// terminated inside the header, not empty, relative (no drive, no leading
// separator) and without "." or ".." levels, so a package never chooses a
// folder outside Program Files.
bool IsUsableDefaultFolderName(const PackageHeader& header);

// The result of reading a package's header from an open file.
struct HeaderRead {
  int error = 0;              // 0 or package_error::kOffsetError
  uint64_t header_offset = 0; // as stored at byte 32 (0 when the file is too short to hold it)
  PackageHeader header;       // valid when error is 0
};
HeaderRead ReadPackageHeader(PackageFile& file);

// The parts the header points at, checked against the file's length before
// anything is extracted: package_error::kReadFileError when the archive or
// the uninstaller reaches past the end of the file, else 0.
int CheckPackageParts(const PackageHeader& header, uint64_t file_length);
