/*
 * Appends text to the log file and passes each message on to an optional hook. LogPrintf formats
 * into a stack buffer and hands it to Write, which adds the time prefix and calls AppendRaw. Init
 * must come first: until it has set a path, lines are dropped, though the hook still receives
 * them.
 */
#include "common/log/ilog.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/system/clock.h"
#include "common/text/text_convert.h"

namespace {

constexpr char kRunSeparator[] = "\n\n----------------------------------------\n";
constexpr char kRunHeaderLine[] = "00:00:00 : Init Log OK.\n";

// The file keeps Windows text-mode line ends on every platform.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

}  // namespace

ILog& ILog::Instance() {
  static ILog* instance = new ILog();  // never destroyed: threads may log during exit
  return *instance;
}

ILog::~ILog() = default;

std::string LogTimePrefix(const std::tm& t) {
  char prefix[64];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as "2024-01".
  std::snprintf(prefix, sizeof prefix, "%04d-%02d-%02d %02d:%02d:%02d : ", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return prefix;
}

// The caller must hold mutex_; it is not recursive, so this function cannot take it again itself.
void ILog::AppendRaw(const std::string& text) {
  if (path_.empty()) return;
  std::filesystem::path file = FsPath(path_);
  std::error_code ignored;
  if (!std::filesystem::exists(file, ignored)) {
    // The folder may have been deleted while the program runs: recreate it.
    std::filesystem::create_directories(file.parent_path(), ignored);
  }
  // Binary mode stops Windows from translating line ends a second time, which would turn the CR LF
  // from WithCrLf into CR CR LF.
  std::ofstream out(file, std::ios::binary | std::ios::app);
  if (!out) return;
  out << WithCrLf(text);
}

int ILog::Init(const std::wstring& log_path) {
  std::lock_guard<std::mutex> lock(mutex_);
  path_ = log_path;
  start_tick_ = TickCountMs();
  AppendRaw(std::string(kRunSeparator) + kRunHeaderLine);
  return 1;
}

void ILog::Write(const char* message) {
  if (message == nullptr) message = "";
  LogHook hook;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    AppendRaw(LogTimePrefix(LocalTimeNow()) + message + "\n");
    // The copy lets another thread replace hook_ while this call still runs the old one.
    hook = hook_;
  }
  if (hook) hook(message);
}

void ILog::SetHook(LogHook hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  hook_ = std::move(hook);
}

std::wstring ILog::Path() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return path_;
}

uint32_t ILog::StartTick() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return start_tick_;
}

void LogPrintf(const char* format, ...) {
  char buffer[kLogMessageMax + 1];
  va_list args;
  va_start(args, format);
  // A message that is too long gives a result above the buffer size, not an error, and the cut
  // text is still terminated.
  int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (written < 0) buffer[0] = '\0';  // an encoding error logs an empty line rather than garbage
  ILog::Instance().Write(buffer);
}
