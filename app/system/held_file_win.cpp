// The hold on Windows: a read handle whose sharing grants reading only.
#include <algorithm>

#include "app/system/held_file.h"
#include "common/system/win_handles.h"
#include "common/system/windows_headers.h"

struct HeldFile::Native {
  ScopedKernelHandle file;
};

HeldFile::HeldFile() = default;
HeldFile::~HeldFile() = default;
HeldFile::HeldFile(HeldFile&&) noexcept = default;
HeldFile& HeldFile::operator=(HeldFile&&) noexcept = default;

bool HeldFile::IsHeld() const { return native_ != nullptr; }

void HeldFile::Release() { native_.reset(); }

int HeldFile::Hold(const std::wstring& path) {
  Release();
  // No FILE_SHARE_WRITE and no FILE_SHARE_DELETE: nobody may change the
  // bytes, delete the file or rename it (a rename needs delete access) while
  // this handle is open. Read sharing still lets the system start it.
  HANDLE raw = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (raw == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error != 0 ? static_cast<int>(error) : ERROR_OPEN_FAILED;
  }
  auto native = std::make_unique<Native>();
  native->file.reset(raw);
  native_ = std::move(native);
  return 0;
}

std::optional<size_t> HeldFile::ReadAt(uint64_t offset, void* buffer, size_t count) {
  if (!native_) return std::nullopt;
  const DWORD slice = static_cast<DWORD>(std::min<size_t>(count, 1u << 30));
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  if (!::ReadFile(native_->file.get(), buffer, slice, &got, &at)) {
    // A positioned read at or past the end reports that instead of 0 bytes.
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    return std::nullopt;
  }
  return static_cast<size_t>(got);
}
