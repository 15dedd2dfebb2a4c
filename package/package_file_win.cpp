// The package file on Windows: CreateFileW and positioned ReadFile calls.
#include "package/package_file.h"

#include <algorithm>

#include "common/system/win_handles.h"
#include "common/system/windows_headers.h"

// The scoped handle closes the file when Native is destroyed, on Close as well as on a failed
// Open.
struct PackageFile::Native {
  ScopedKernelHandle file;
};

PackageFile::PackageFile() = default;
PackageFile::~PackageFile() = default;

int PackageFile::Open(const std::wstring& path) {
  // Closing first means a failed Open leaves the object closed with length 0, not still holding
  // the previous file.
  Close();
  // Sharing for reading only keeps others from opening the file for writing meanwhile, so the
  // length taken below stays true.
  HANDLE raw = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (raw == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error != 0 ? static_cast<int>(error) : ERROR_OPEN_FAILED;
  }
  auto native = std::make_unique<Native>();
  native->file.reset(raw);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(raw, &size)) {
    const DWORD error = GetLastError();
    return error != 0 ? static_cast<int>(error) : ERROR_READ_FAULT;
  }
  length_ = static_cast<uint64_t>(size.QuadPart);
  native_ = std::move(native);
  return 0;
}

void PackageFile::Close() {
  native_.reset();
  length_ = 0;
}

bool PackageFile::IsOpen() const { return native_ != nullptr; }

bool PackageFile::ReadAt(uint64_t offset, void* buffer, size_t count) {
  if (!native_) return false;
  auto* out = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    // ReadFile takes a 32-bit count; stay well inside it.
    const DWORD slice = static_cast<DWORD>(std::min<size_t>(count, 1u << 30));
    // On a handle opened without overlapped mode this only carries the position. Offset
    // 0x100000010 splits into OffsetHigh 1 and Offset 0x10, so files past 4 GiB work.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    // A read that delivers nothing ends the loop as a failure; a short one just continues from
    // where it stopped.
    if (!ReadFile(native_->file.get(), out, slice, &got, &at) || got == 0) return false;
    out += got;
    offset += got;
    count -= got;
  }
  return true;
}
