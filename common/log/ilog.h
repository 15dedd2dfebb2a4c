#pragma once
// The process-wide setup log, "install.log".
//
// Every line is "YYYY-MM-DD hh:mm:ss : " + message + "\n" in local time, and
// every "\n" is stored as CR LF (the file format of the Windows text mode,
// written the same on every platform). The file is opened, appended to and
// closed for every line, so it can be read, copied or uploaded at any moment.
//
// Threads: `Write`, `SetHook` and `LogPrintf` may be called from any thread.
// Writes are serialised by one mutex so lines never interleave; the hook is
// called after the line is written and outside that mutex, on the calling
// thread, so a hook that talks to a window cannot deadlock with a window
// thread that is logging itself.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

// Receives every logged message (without time prefix and added newline).
using LogHook = std::function<int(const char* message)>;

class ILog {
 public:
  // The single instance, created (empty path, no hook) on first call.
  static ILog& Instance();

  virtual ~ILog();

  // Stores the path, records the start tick and appends the run header.
  // Returns 1 even when nothing could be written.
  int Init(const std::wstring& log_path);

  // Appends one line; a line that cannot be written is lost silently.
  void Write(const char* message);

  void SetHook(LogHook hook);

  std::wstring Path() const;
  uint32_t StartTick() const;

 private:
  ILog() = default;
  void AppendRaw(const std::string& text);

  mutable std::mutex mutex_;
  std::wstring path_;
  uint32_t start_tick_ = 0;
  LogHook hook_;
};

// Longest message LogPrintf passes on; longer ones are cut, never overrun.
constexpr size_t kLogMessageMax = 12999;

// printf-style formatting into one log line.
void LogPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The log line prefix for a local time: "YYYY-MM-DD hh:mm:ss : ".
std::string LogTimePrefix(const std::tm& local_time);
