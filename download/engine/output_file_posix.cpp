/*
 * Holds one descriptor, -1 while closed, and writes through it at explicit offsets; both ways of
 * opening close the previous file first.
 */
#include <fcntl.h>
#include <cerrno>
#include <unistd.h>

#include "common/text/text_convert.h"
#include "download/engine/output_file.h"

struct OutputFile::Impl {
  int fd = -1;
  int last_error = 0;
};

OutputFile::OutputFile() : impl_(new Impl) {}

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Create(const std::wstring& path) {
  Close();
  impl_->fd = ::open(WideToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return impl_->fd >= 0;
}

bool OutputFile::OpenExisting(const std::wstring& path) {
  Close();
  impl_->fd = ::open(WideToUtf8(path).c_str(), O_WRONLY | O_CLOEXEC);
  return impl_->fd >= 0;
}

bool OutputFile::IsOpen() const { return impl_->fd >= 0; }

size_t OutputFile::WriteAt(uint64_t offset, const void* data, size_t size) {
  if (impl_->fd < 0) return 0;
  size_t done = 0;
  // pwrite may take fewer bytes than asked: if it takes 600 of 1000, the next pass writes 400 at
  // offset + 600.
  while (done < size) {
    const ssize_t n = ::pwrite(impl_->fd, static_cast<const char*>(data) + done, size - done,
                               static_cast<off_t>(offset + done));
    if (n <= 0) {
      // A return of 0 sets no errno, so it is recorded as a full disk.
      impl_->last_error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  return done;
}

int OutputFile::LastError() const { return impl_->last_error; }

// pwrite goes straight to the kernel: a reader of the path sees it at once.
void OutputFile::Flush() {}

int OutputFile::Close() {
  if (impl_->fd < 0) return -1;
  const int result = ::close(impl_->fd);
  // Reset even when close fails, so a second Close cannot hit a descriptor number reused
  // elsewhere.
  impl_->fd = -1;
  return result;
}

intptr_t OutputFile::LogId() const { return impl_->fd; }
