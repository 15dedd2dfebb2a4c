// The hold on POSIX hosts: an open descriptor. There are no share modes, so
// nothing is kept from other processes; the host tests use this form for the
// hash checks made through the hold.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/system/held_file.h"
#include "common/text/text_convert.h"

struct HeldFile::Native {
  int fd = -1;
  ~Native() {
    if (fd >= 0) ::close(fd);
  }
};

HeldFile::HeldFile() = default;
HeldFile::~HeldFile() = default;
HeldFile::HeldFile(HeldFile&&) noexcept = default;
HeldFile& HeldFile::operator=(HeldFile&&) noexcept = default;

bool HeldFile::IsHeld() const { return native_ != nullptr; }

void HeldFile::Release() { native_.reset(); }

int HeldFile::Hold(const std::wstring& path) {
  Release();
  auto native = std::make_unique<Native>();
  native->fd = ::open(WideToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (native->fd < 0) return errno != 0 ? errno : EIO;
  struct stat facts {};
  if (::fstat(native->fd, &facts) != 0) return errno != 0 ? errno : EIO;
  if (!S_ISREG(facts.st_mode)) return EISDIR;
  native_ = std::move(native);
  return 0;
}

std::optional<size_t> HeldFile::ReadAt(uint64_t offset, void* buffer, size_t count) {
  if (!native_) return std::nullopt;
  for (;;) {
    const ssize_t got = ::pread(native_->fd, buffer, count, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) return std::nullopt;
  }
}
