#include "app/system/product_processes.h"

#include "common/system/win_handles.h"
#include <psapi.h>
#include <tlhelp32.h>

#include "common/log/ilog.h"
#include "common/text/text_convert.h"

namespace {

// How long an ended process is given to go away (and free its files).
constexpr DWORD kEndWaitMs = 5000;

// The full image path of a process, or empty when it cannot be read. The
// 32-bit setup program cannot read the module list of a 64-bit process, so
// the image name query, which works across that line, comes first.
std::wstring ImagePathOf(DWORD process_id) {
  wchar_t path[MAX_PATH] = {};
  ScopedKernelHandle limited(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  DWORD size = MAX_PATH;
  if (limited.valid() && ::QueryFullProcessImageNameW(limited.get(), 0, path, &size)) return std::wstring(path, size);
  ScopedKernelHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id));
  if (!process.valid()) return {};
  DWORD length = ::GetModuleFileNameExW(process.get(), nullptr, path, MAX_PATH);
  return std::wstring(path, length);
}

bool IsToBeEnded(const PROCESSENTRY32W& entry, const std::wstring& name, const std::wstring& folder) {
  if (!IsSameExecutableName(entry.szExeFile, name)) return false;
  if (folder.empty()) return true;
  std::wstring image = ImagePathOf(entry.th32ProcessID);
  return image.empty() || ImageIsInFolder(image, folder);
}

bool EndProcess(DWORD process_id, const std::wstring& name) {
  ScopedKernelHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process_id));
  if (process.valid() && ::TerminateProcess(process.get(), 0)) {
    ::WaitForSingleObject(process.get(), kEndWaitMs);
    return true;
  }
  LogPrintf("Kill process error: %d ,process name: %s \n", static_cast<int>(::GetLastError()),
            WideToAnsi(name).c_str());
  return false;
}

}  // namespace

bool EndProcessByName(const std::wstring& name, const std::wstring& folder) {
  ScopedKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  if (!snapshot.valid() || !::Process32FirstW(snapshot.get(), &entry)) return false;
  // Every copy is ended, not only the first: a second copy left running
  // would keep the product's files locked just the same.
  bool all_ended = true;
  do {
    if (IsToBeEnded(entry, name, folder) && !EndProcess(entry.th32ProcessID, name)) all_ended = false;
  } while (::Process32NextW(snapshot.get(), &entry));
  return all_ended;
}
