#include "app/system/progress_page_win.h"

#include <cstring>

#include "common/log/ilog.h"
#include "common/text/text_convert.h"

namespace {

// The page lives in the namespace of the user's session, which is where the
// plain name on the installer's command line leads a program of that session
// (the elevated installer included); the prefix says so and keeps programs
// of other sessions out.
std::wstring SessionName(const std::wstring& name) { return L"Local\\" + name; }

}  // namespace

bool ProgressPage::Create(const std::wstring& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (mapping_.valid()) return false;
  ScopedKernelHandle mapping(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                  static_cast<DWORD>(kPageBytes), SessionName(name).c_str()));
  const DWORD error = ::GetLastError();
  // A mapping of that name that exists already was made by another program,
  // which could read what the installer reports or feed the window progress
  // of its own: it is never adopted. The installer then runs without a page.
  if (!mapping.valid() || error == ERROR_ALREADY_EXISTS) {
    LogPrintf("Create Shared Memory fail! %d \n", static_cast<int>(error));
    return false;
  }
  if (!Adopt(std::move(mapping))) {
    LogPrintf("Create Shared Memory fail! %d \n", static_cast<int>(::GetLastError()));
    return false;
  }
  std::memset(view_.get(), 0, kPageBytes);
  return true;
}

bool ProgressPage::OpenParent(const std::wstring& name) {
  LogPrintf("Create Shared Memory fail! -- %s \n", WideToAnsi(name).c_str());
  std::lock_guard<std::mutex> lock(mutex_);
  if (mapping_.valid()) return false;
  ScopedKernelHandle mapping(::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, SessionName(name).c_str()));
  if (!mapping.valid()) {
    LogPrintf("Create Shared Memory fail! ---1 %d \n", static_cast<int>(::GetLastError()));
    return false;
  }
  if (!Adopt(std::move(mapping))) {
    LogPrintf("Create Shared Memory fail! ---2 %d \n", static_cast<int>(::GetLastError()));
    return false;
  }
  return true;
}

bool ProgressPage::Adopt(ScopedKernelHandle mapping) {
  // A view is at least one page (4096 bytes) long even when another process
  // made the mapping smaller, so the whole page is always addressable.
  ScopedMappedView view(::MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!view.valid()) return false;
  mapping_ = std::move(mapping);
  view_ = std::move(view);
  return true;
}

bool ProgressPage::IsOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return view_.valid();
}

std::string ProgressPage::ReadText() const {
  char copy[kMaxTextLength] = {};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!view_.valid()) return {};
    std::memcpy(copy, view_.get(), sizeof(copy));
  }
  size_t length = 0;
  while (length < sizeof(copy) && copy[length] != '\0') ++length;
  return std::string(copy, length);
}

bool ProgressPage::WriteText(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!view_.valid()) return false;
  size_t length = text.size() < kMaxTextLength ? text.size() : kMaxTextLength;
  char* page = static_cast<char*>(view_.get());
  std::memcpy(page, text.data(), length);
  page[length] = '\0';
  return true;
}

void ProgressPage::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  view_.reset();
  mapping_.reset();
}
