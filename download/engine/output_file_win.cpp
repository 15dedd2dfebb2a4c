#include "common/system/windows_headers.h"
#include "download/engine/output_file.h"

struct OutputFile::Impl {
  HANDLE file = INVALID_HANDLE_VALUE;
  int last_error = 0;
};

OutputFile::OutputFile() : impl_(new Impl) {}

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Create(const std::wstring& path) {
  Close();
  // Readers (the hash check opens the path again) may share it.
  impl_->file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return impl_->file != INVALID_HANDLE_VALUE;
}

bool OutputFile::OpenExisting(const std::wstring& path) {
  Close();
  impl_->file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return impl_->file != INVALID_HANDLE_VALUE;
}

bool OutputFile::IsOpen() const { return impl_->file != INVALID_HANDLE_VALUE; }

size_t OutputFile::WriteAt(uint64_t offset, const void* data, size_t size) {
  if (impl_->file == INVALID_HANDLE_VALUE) return 0;
  size_t done = 0;
  while (done < size) {
    OVERLAPPED at = {};
    const uint64_t position = offset + done;
    at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    const DWORD chunk = static_cast<DWORD>(size - done > 0x40000000u ? 0x40000000u : size - done);
    DWORD written = 0;
    if (!WriteFile(impl_->file, static_cast<const char*>(data) + done, chunk, &written, &at) || written == 0) {
      impl_->last_error = written == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_DISK_FULL
                                                                            : static_cast<int>(GetLastError());
      break;
    }
    done += written;
  }
  return done;
}

int OutputFile::LastError() const { return impl_->last_error; }

// WriteFile keeps nothing in the process: another handle to the path reads
// the written data through the system cache at once, so there is nothing to
// push (FlushFileBuffers would force it to the disk, which no reader needs).
void OutputFile::Flush() {}

int OutputFile::Close() {
  if (impl_->file == INVALID_HANDLE_VALUE) return -1;
  const BOOL closed = CloseHandle(impl_->file);
  impl_->file = INVALID_HANDLE_VALUE;
  return closed ? 0 : -1;
}

intptr_t OutputFile::LogId() const { return reinterpret_cast<intptr_t>(impl_->file); }
