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
// Threads: one object belongs to one thread. The hold ends in Release and in
// the destructor.
#include <optional>
#include <string>

#include "package/package_file.h"

class HeldFile {
 public:
  // Opens and holds `path`, ending any earlier hold first. 0 when held, else
  // the system's error (GetLastError on Windows, errno elsewhere; never 0).
  int Hold(const std::wstring& path) { return file_.Open(path); }
  bool IsHeld() const { return file_.IsOpen(); }
  void Release() { file_.Close(); }

 private:
  friend std::optional<std::string> Md5TextOfHeldFile(HeldFile& held);

  // The package reader opens its file with exactly the sharing described
  // above and reads it through that one handle.
  PackageFile file_;
};

// The MD5 digest text (32 upper-case hexadecimal digits) of the whole held
// file, read through the hold; nothing when no file is held or a read fails.
std::optional<std::string> Md5TextOfHeldFile(HeldFile& held);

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
