#pragma once
// Read-only, random access to a local package file. Opening reports the
// system's own error code (GetLastError on Windows, errno elsewhere), which
// the package mode records as its error code when a package cannot be opened.
//
// Threads: one object belongs to one thread. The file stays open (shared for
// reading) until the object is destroyed or Close is called.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class PackageFile {
 public:
  PackageFile();
  ~PackageFile();
  PackageFile(const PackageFile&) = delete;
  PackageFile& operator=(const PackageFile&) = delete;

  // 0 when the file is open for reading, else the system error (never 0).
  int Open(const std::wstring& path);
  void Close();
  bool IsOpen() const;

  // The file's length in bytes when it was opened.
  uint64_t Length() const { return length_; }

  // Reads exactly `count` bytes at `offset`; false on any shortfall.
  bool ReadAt(uint64_t offset, void* buffer, size_t count);

 private:
  struct Native;
  std::unique_ptr<Native> native_;
  uint64_t length_ = 0;
};
