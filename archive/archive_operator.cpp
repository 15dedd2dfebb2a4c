/*
 * Both extraction functions build a 7-Zip argument vector, run it in-process and treat a nonzero
 * exit code as failure. While it runs, 7-Zip's reports pass through two forwarding functions to
 * the operator, which writes a debugger line, keeps the last error and calls the event function.
 * The memory variant first writes the bytes to a file in a fresh folder, extracts that file and
 * then cleans up. Failures reported through Fail send 263 last, so LastError() then no longer
 * shows the cause 7-Zip gave; only the events do.
 */
#include "archive/archive_operator.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "archive/archive_system.h"
#include "archive/sevenzip_entry.h"
#include "common/log/ilog.h"
#include "common/system/clock.h"
#include "common/system/known_folders.h"
#include "common/text/text_convert.h"

namespace fs = std::filesystem;

static_assert(kArchivePasswordNeeded == kSevenZipPasswordNeeded && kArchiveDataError == kSevenZipDataError &&
                  kArchiveOtherError == kSevenZipOtherError,
              "the driver passes 7-Zip's codes on unchanged");

namespace {

constexpr size_t kDebugTextMax = 260;  // the text, at most 259 characters, and its end

void WriteDebugLine(const char* format, int value) {
  char text[kDebugTextMax];
  std::snprintf(text, sizeof text, format, value);
  WriteDebuggerText(text);
}

void ForwardError(void* object, int code) { static_cast<I7zFileInfoCallback*>(object)->OnError(code); }

void ForwardProgress(void* object, uint32_t percent_low, uint32_t percent_high) {
  static_cast<I7zFileInfoCallback*>(object)->OnProgress(percent_low, percent_high);
}

// Returns false so that callers can return its result directly. The error event fires before
// error_text is filled, so an event function cannot read the new text yet.
bool Fail(C7ZOperator& op, std::string* error_text, const std::string& text) {
  op.OnError(kArchiveFileError);
  if (error_text != nullptr) *error_text = text;
  return false;
}

// The error_code overload does not throw on a failed query; a path that cannot be examined counts
// as missing.
bool Exists(const std::wstring& path) {
  std::error_code error;
  return fs::exists(FsPath(path), error);
}

// A failed removal is ignored: leftovers in the temporary folder do not change the extraction's
// result.
void RemoveTree(const std::wstring& folder) {
  std::error_code error;
  fs::remove_all(FsPath(folder), error);
}

// "x" extracts with full paths; the password travels only when there is one,
// so an encrypted archive without one makes 7-Zip ask (and fail with 260).
int RunSevenZipExtract(C7ZOperator& op, const std::wstring& archive, const std::wstring& destination,
                       const std::wstring* password) {
  std::vector<std::wstring> arguments = {OwnProgramPath(), L"x", archive, L"-o" + destination};
  if (password != nullptr && !password->empty()) arguments.push_back(L"-p" + *password);
  return SevenZipMain(arguments, &op, ForwardError, ForwardProgress);
}

// "<temp>/<tick in hex>/" with forward slashes. The last level must be new:
// a name that exists (or appears while we create it) waits for the next
// tick, so two extractions never share a folder and never adopt one that
// somebody else prepared.
std::wstring MakeTickFolder() {
  std::wstring base = TempFolder();
  if (base.empty()) return {};  // never the root of the drive instead
  for (wchar_t& c : base) {
    if (c == L'\\') c = L'/';
  }
  for (;;) {
    wchar_t name[16];
    // The cast keeps the low 32 bits, at most eight hex digits, so the name fits the buffer; tick
    // 4096 gives "1000".
    std::swprintf(name, 16, L"%x", static_cast<unsigned>(TickCountMs()));
    std::wstring folder = base + L"/" + name + L"/";
    std::error_code error;
    if (!fs::exists(FsPath(folder), error)) {
      fs::create_directories(FsPath(base), error);
      // create_directory returns true only when this call made the folder. False can mean that the
      // name was just taken or that creation failed; the exists check below tells them apart,
      // retrying the first and giving up on the second.
      if (fs::create_directory(FsPath(folder), error)) return folder;
      if (!fs::exists(FsPath(folder), error)) return {};  // the temporary folder cannot be written
    }
    std::this_thread::yield();
  }
}

bool WriteArchiveFile(const std::wstring& path, const uint8_t* bytes, size_t count) {
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
  out.close();
  // Buffered bytes may reach the disk only in close(), so the state is checked after it; a full
  // disk then counts as a failed write.
  return !out.fail();
}

}  // namespace

void C7ZOperator::SetEventFunction(ArchiveEventFunction f) { event_function_ = std::move(f); }

int C7ZOperator::LastError() const { return last_error_.load(); }

void C7ZOperator::OnProgress(uint32_t percent_low, uint32_t /*percent_high*/) {
  int percent = static_cast<int>(percent_low);
  WriteDebugLine("now pos is %d \n", percent);
  if (event_function_) event_function_(kArchiveEventProgress, percent, 0);
}

void C7ZOperator::OnError(int code) {
  WriteDebugLine("\n!!! Error is %d \n", code);
  // Stored before the event goes out, so an event function that calls LastError() already sees
  // this code.
  last_error_.store(code);
  if (event_function_) event_function_(kArchiveEventError, code, 0);
}

bool ExtractFromFile(C7ZOperator& op, const std::wstring& archive, const std::wstring& destination,
                     const std::wstring* password, std::string* error_text) {
  // A caller mistake returns plain false: no event is sent and error_text stays untouched.
  if (archive.empty()) return false;
  if (!Exists(archive)) return Fail(op, error_text, "File path not exists : " + WideToAnsi(archive));
  if (RunSevenZipExtract(op, archive, destination, password) != 0) return Fail(op, error_text, "Read 7z file error");
  return true;
}

bool ExtractFromMemory(C7ZOperator& op, const uint8_t* bytes, size_t count, const std::wstring& destination,
                       const std::wstring* password, std::string* error_text, bool remove_temporary) {
  if (bytes == nullptr || destination.empty()) return false;
  const std::wstring tick_folder = MakeTickFolder();
  const std::wstring work_folder = tick_folder + L"_7z/";
  const std::wstring archive = work_folder + L"7ZFile.7z";
  std::error_code error;
  // The empty check must come first: without a tick folder, work_folder is the relative "_7z/" and
  // would be created in the current directory.
  if (tick_folder.empty() || !fs::create_directory(FsPath(work_folder), error)) {
    return Fail(op, error_text, "Write 7z file error");
  }

  LogPrintf("begin run WriteFile!");
  if (!WriteArchiveFile(archive, bytes, count)) {
    RemoveTree(work_folder);
    if (remove_temporary) RemoveTree(tick_folder);
    return Fail(op, error_text, "Write 7z file error");
  }
  LogPrintf("end run WriteFile!");
  if (!Exists(archive)) return Fail(op, error_text, "File path not exists : " + WideToAnsi(archive));

  LogPrintf("begin run Unzip!");
  const bool extracted = RunSevenZipExtract(op, archive, destination, password) == 0;
  LogPrintf("end run Unzip!");
  // After a failure the archive copy goes even when remove_temporary is false; after a success it
  // then stays on disk.
  if (!extracted) RemoveTree(work_folder);
  if (remove_temporary) {
    RemoveTree(tick_folder);
    LogPrintf("end remove temp dir!");
  }
  // Fail runs after the cleanup, so the 263 event arrives once the removals have been tried.
  return extracted || Fail(op, error_text, "Read 7z file error");
}
