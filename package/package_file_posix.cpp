// The package file on POSIX hosts: open(2) and pread(2).
#include "package/package_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/text/text_convert.h"

// Owns the descriptor, so an early return from Open closes it too.
struct PackageFile::Native {
  int fd = -1;
  ~Native() {
    if (fd >= 0) ::close(fd);
  }
};

PackageFile::PackageFile() = default;
// Defined here, where Native is complete, because unique_ptr needs the full type to delete it.
PackageFile::~PackageFile() = default;

int PackageFile::Open(const std::wstring& path) {
  Close();
  auto native = std::make_unique<Native>();
  native->fd = ::open(WideToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  // The return value is taken before native is destroyed, so closing cannot change the errno
  // reported.
  if (native->fd < 0) return errno != 0 ? errno : EIO;
  struct stat facts {};
  if (::fstat(native->fd, &facts) != 0) return errno != 0 ? errno : EIO;
  // open succeeds on a directory for reading, so anything but a regular file is turned away here.
  if (!S_ISREG(facts.st_mode)) return EISDIR;
  length_ = static_cast<uint64_t>(facts.st_size);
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
    const ssize_t got = ::pread(native_->fd, out, count, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the end of the file came before count bytes were read.
    if (got <= 0) return false;
    out += got;
    offset += static_cast<uint64_t>(got);
    count -= static_cast<size_t>(got);
  }
  return true;
}
