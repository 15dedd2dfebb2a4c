#pragma once
// A file held open from the moment it is checked until the moment it is
// used, so that what was checked is what gets used.
//
// On Windows the file is opened for reading with sharing that lets other
// handles read (and the system start the file as a program: running an
// image asks for read and execute access, which read sharing grants) but
// never write it, delete it or rename it while the hold lasts. Every handle
// opened after the hold that asks for one of those fails with a sharing
// violation, and the hold itself fails when another handle can already write,
// delete or rename the file. On POSIX systems, which have no share modes, the
// file is merely open: the host builds use the form to test the hash checks
// made through the hold, not the protection.
//
// Threads: one object belongs to one thread at a time; it may be handed to
// another thread by moving it. The hold ends in Release and in the destructor.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class HeldFile {
 public:
  HeldFile();
  ~HeldFile();
  HeldFile(HeldFile&&) noexcept;
  HeldFile& operator=(HeldFile&&) noexcept;
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // Opens and holds `path`, ending any earlier hold first. 0 when held, else
  // the system's error (GetLastError on Windows, errno elsewhere; never 0).
  int Hold(const std::wstring& path);
  bool IsHeld() const;
  void Release();

  // Reads up to `count` bytes at `offset` into `buffer`; the byte count read
  // (0 at the end of the file), or nothing when the read fails.
  std::optional<size_t> ReadAt(uint64_t offset, void* buffer, size_t count);

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

// The MD5 digest text (32 upper-case hexadecimal digits) of the whole held
// file, read through the hold; nothing when no file is held or a read fails.
std::optional<std::string> Md5TextOfHeldFile(HeldFile& file);

enum class HeldCheck {
  Matches,     // held, and its bytes have the expected digest
  CannotHold,  // the file cannot be opened with the hold's sharing
  Unreadable,  // held, but a read through the hold failed
  Differs,     // held, and its bytes are not the ones expected
};

struct HeldCheckResult {
  HeldCheck check = HeldCheck::CannotHold;
  int system_error = 0;  // why the hold failed (CannotHold only)
  std::string digest;    // the digest of the held bytes (Matches, Differs)
};

// Holds `path` in `held` and hashes it through that hold against
// `expected_md5` (upper-case hexadecimal, as manifests carry it). Unless the
// result is Matches, `held` is released: a file that does not match is never
// kept for use.
HeldCheckResult HoldMatchingFile(const std::wstring& path, const std::string& expected_md5, HeldFile* held);
