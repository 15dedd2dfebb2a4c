#pragma once
// The progress page between the setup program and an installer it starts: a
// named shared-memory block of 4096 bytes backed by the page file, holding
// one NUL-terminated narrow text ("pos:" followed by the progress in per
// mille). The parent creates it (Create) and reads it; the installer, or a
// child setup program (OpenParent), writes it.
//
// The page is written by another process without any lock: ReadText copies
// the whole text area first and then cuts at the first NUL, so a text torn by
// a concurrent write is at worst read wrong once and read again later.
//
// Windows-only. Threads: every member may be called from any thread; one
// mutex guards the handles, so a reader on the window thread never sees the
// view unmapped under it by Close on the install thread. The object owns the
// mapping handle and the view and releases both in Close and in its
// destructor.
#include <cstddef>
#include <mutex>
#include <string>

#include "common/system/win_handles.h"

class ProgressPage {
 public:
  // Size of the mapping; the text takes at most kPageBytes - 1 characters.
  static constexpr size_t kPageBytes = 4096;
  static constexpr size_t kMaxTextLength = kPageBytes - 1;

  ProgressPage() = default;
  ~ProgressPage() { Close(); }
  ProgressPage(const ProgressPage&) = delete;
  ProgressPage& operator=(const ProgressPage&) = delete;

  // Parent side: creates the named mapping in the session's namespace, maps
  // it whole and fills it with zeros. A mapping of that name that already
  // exists is not used: Create fails, logging "Create Shared Memory fail!"
  // with the system error (ERROR_ALREADY_EXISTS), as for any failed create.
  // Fails and changes nothing when this object already holds a mapping.
  bool Create(const std::wstring& name);

  // Child side: opens the parent's mapping by name (in the session's
  // namespace) and maps it whole. Logs
  // "Create Shared Memory fail! -- <name>" on every call (the line the setup
  // log has always carried for this step), then the reason of a failure:
  // "---1 <error>" when the mapping cannot be opened, "---2 <error>" when it
  // cannot be mapped. Fails and changes nothing when a mapping is held.
  bool OpenParent(const std::wstring& name);

  bool IsOpen() const;

  // The text at the start of the page up to its first NUL, at most
  // kMaxTextLength characters; empty when no page is open.
  std::string ReadText() const;

  // Writes `text` (cut to kMaxTextLength characters) and its terminator at
  // the start of the page. False when no page is open.
  bool WriteText(const std::string& text);

  // Unmaps the view and closes the mapping; idempotent.
  void Close();

 private:
  // Maps the whole of `mapping` and keeps both; false (and nothing kept)
  // when the view cannot be mapped.
  bool Adopt(ScopedKernelHandle mapping);

  mutable std::mutex mutex_;
  ScopedKernelHandle mapping_;
  ScopedMappedView view_;
};
