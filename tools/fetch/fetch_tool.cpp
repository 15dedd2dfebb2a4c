/*
 * Runs one package download from the command line and turns its outcome into an exit code.
 * RunFetchTool parses the arguments, reads the manifest file or passes its URL to the engine,
 * starts the download, then wakes at least every 250 ms to redraw the progress until the end event
 * or the time limit comes. The end event arrives on an engine thread and reaches the main thread
 * through EndSignal, whose mutex guards the shared flag. Progress and errors go to err, while
 * requested help and the final verified line go to out.
 */
#include "tools/fetch/fetch_tool.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>

#include "common/log/ilog.h"
#include "common/system/clock.h"
#include "common/text/size_text.h"
#include "common/text/text_convert.h"
#include "download/engine/idownloader.h"
#include "download/mirrors/probing_mirror_selector.h"

namespace {

constexpr auto kRefresh = std::chrono::milliseconds(250);
constexpr uint32_t kSpeedWindowMs = 1000;

// Moves *i onto the value, so the caller's loop continues behind it. The next argument is taken
// whatever it looks like: after --log, even --quiet is read as a file name. If nothing follows,
// *error is set and *i stays.
bool TakeValue(const std::vector<std::string>& args, size_t* i, std::string* value, std::string* error) {
  if (*i + 1 >= args.size()) {
    *error = args[*i] + " needs a value";
    return false;
  }
  *value = args[++*i];
  return true;
}

// Hands the end event from an engine thread to the waiting main thread.
class EndSignal {
 public:
  DownloadEventCallback Callback() {
    return [this](int32_t code, int32_t, int32_t) {
      if (code == static_cast<int32_t>(DownloadEvent::Failed) || code == static_cast<int32_t>(DownloadEvent::Finished)) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          ended_ = true;
        }
        changed_.notify_all();
      }
      return 1;
    };
  }
  // Returns true as soon as the end is known, also when it came before the call, because ended_ is
  // kept and never reset. One object therefore serves one download. The predicate also absorbs
  // spurious wakeups.
  bool WaitFor(std::chrono::milliseconds time) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, time, [this] { return ended_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ended_ = false;
};

// The updating progress line: percentage, bytes so far, speed over about the
// last second.
class ProgressLine {
 public:
  void Show(const IDownloader& engine, std::ostream& err) {
    DownloadProgress progress;
    engine.GetProgress(&progress);
    const uint32_t now = TickCountMs();
    // A sample_tick_ of 0 means that no sample exists yet, so the first call only records one. The
    // unsigned subtraction stays right when the 32-bit tick wraps round.
    if (sample_tick_ == 0 || now - sample_tick_ >= kSpeedWindowMs) {
      // If the byte count has dropped since the last sample, the old rate stays, since the
      // unsigned difference would come out huge. Otherwise 3,000,000 bytes in 1,250 ms give
      // 2,400,000 bytes per second.
      if (sample_tick_ != 0 && progress.downloaded >= sample_bytes_) {
        rate_ = (progress.downloaded - sample_bytes_) * 1000u / (now - sample_tick_);
      }
      sample_tick_ = now;
      sample_bytes_ = progress.downloaded;
    }
    // A file size of 0 shows as 0 percent instead of dividing by zero.
    const double percent =
        progress.file_size ? static_cast<double>(progress.downloaded) * 100.0 / static_cast<double>(progress.file_size) : 0;
    char line[160];
    // The carriage return makes each line overwrite the one before, and the trailing spaces cover
    // what a slightly longer line left behind.
    std::snprintf(line, sizeof line, "\r%5.1f%%  %s  %s    ", percent, SizeText(progress.downloaded).c_str(),
                  SpeedText(rate_).c_str());
    err << line << std::flush;
  }

 private:
  uint32_t sample_tick_ = 0;
  uint64_t sample_bytes_ = 0;
  uint64_t rate_ = 0;
};

// Gives the CDN markers and label to the engine and, when probing, to the mirror selector as well,
// so both go by the same values. Without probing the selector stays at its default. Returns null
// if the engine cannot be created.
std::unique_ptr<IDownloader> MakeEngine(const FetchToolOptions& options) {
  DownloaderSettings settings;
  settings.cdn_markers = options.cdn_markers;
  settings.cdn_label = options.cdn_label;
  if (options.probe) {
    CdnIdentity cdn;
    cdn.markers = options.cdn_markers;
    cdn.label = options.cdn_label;
    settings.mirror_selector = std::make_shared<ProbingMirrorSelector>(cdn);
  }
  std::unique_ptr<IDownloader> engine;
  if (CreateDownloader(settings, &engine) != kS_OK) return nullptr;
  return engine;
}

// Reads in binary mode so that the manifest reaches the engine byte for byte. An empty file counts
// as read; only a failed open or a read error gives false.
bool ReadWholeFile(const std::string& path, std::string* text) {
  std::ifstream in(FsPath(Utf8ToWide(path)), std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

std::string FetchToolUsage() {
  return "usage: norvik-fetch [options] MANIFEST TARGET\n"
         "       norvik-fetch [options] --manifest-url URL TARGET\n"
         "Downloads the package a manifest describes into TARGET and verifies it.\n"
         "options:\n"
         "  --cdn-marker TEXT   a URL containing TEXT is the CDN (repeatable; default none)\n"
         "  --cdn-label TEXT    host text of the CDN record\n"
         "  --time-limit S      stop after S seconds (exit 3)\n"
         "  --log FILE          append the engine's log (why a download ended as it did) to FILE\n"
         "  --no-probe          keep mirrors in manifest order (size query only, no ping or status page)\n"
         "  --quiet             no progress line\n"
         "exit: 0 verified, 1 failed (error name printed), 2 bad usage, 3 time limit\n";
}

// Options and positional arguments may be mixed in any order. Parsing stops at the first mistake
// with *error set, and by then *options may be partly filled.
bool ParseFetchToolArguments(const std::vector<std::string>& args, FetchToolOptions* options, std::string* error) {
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    if (arg == "--help" || arg == "-h") {
      options->show_help = true;
    } else if (arg == "--manifest-url") {
      if (!TakeValue(args, &i, &options->manifest_url, error)) return false;
    } else if (arg == "--cdn-marker") {
      if (!TakeValue(args, &i, &value, error)) return false;
      options->cdn_markers.push_back(value);
    } else if (arg == "--cdn-label") {
      if (!TakeValue(args, &i, &options->cdn_label, error)) return false;
    } else if (arg == "--log") {
      if (!TakeValue(args, &i, &options->log_path, error)) return false;
    } else if (arg == "--time-limit") {
      if (!TakeValue(args, &i, &value, error)) return false;
      std::istringstream number(value);
      // eof() requires the whole value to be used up: 30 passes, while 30s leaves the s behind and
      // is refused. Zero and negative values are refused too, as RunFetchTool takes them to mean
      // no limit.
      if (!(number >> options->time_limit_seconds) || !number.eof() || options->time_limit_seconds <= 0) {
        *error = "--time-limit needs a positive number of seconds";
        return false;
      }
    } else if (arg == "--no-probe") {
      options->probe = false;
    } else if (arg == "--quiet") {
      options->quiet = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      *error = "unknown option " + arg;
      return false;
    } else {
      // A lone dash also ends up here, because an option needs more than one character.
      positional.push_back(arg);
    }
  }
  // Help needs no manifest or target, but a bad option beside it has already failed above.
  if (options->show_help) return true;
  // With a manifest URL the target is the only positional argument; otherwise the manifest path
  // comes before it. The target is last in both cases.
  const size_t wanted = options->manifest_url.empty() ? 2 : 1;
  if (positional.size() != wanted) {
    *error = options->manifest_url.empty() ? "a manifest file and a target are needed" : "a target is needed";
    return false;
  }
  if (wanted == 2) options->manifest_path = positional[0];
  options->target_path = positional.back();
  return true;
}

int RunFetchTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  FetchToolOptions options;
  std::string error;
  if (!ParseFetchToolArguments(args, &options, &error)) {
    err << "norvik-fetch: " << error << "\n" << FetchToolUsage();
    return kFetchBadUsage;
  }
  if (options.show_help) {
    out << FetchToolUsage();
    return kFetchVerified;
  }
  // Opened before the engine is made, so that messages from its creation can reach the file too.
  if (!options.log_path.empty()) ILog::Instance().Init(Utf8ToWide(options.log_path));
  std::string manifest;
  if (options.manifest_url.empty() && !ReadWholeFile(options.manifest_path, &manifest)) {
    err << "norvik-fetch: cannot read " << options.manifest_path << "\n";
    return kFetchFailed;
  }
  // Made before the engine so that it outlives the engine's threads, which
  // may still be inside the callback when the end is seen here.
  EndSignal end;
  std::unique_ptr<IDownloader> engine = MakeEngine(options);
  if (!engine) {
    err << "norvik-fetch: no engine\n";
    return kFetchFailed;
  }
  // Set before the download starts, so an end event that comes at once is not missed.
  engine->SetEventCallback(end.Callback());
  const std::wstring target = Utf8ToWide(options.target_path);
  const HResult started = options.manifest_url.empty()
                              ? engine->DownloadFromConfigData(manifest.data(), manifest.size(), target)
                              : engine->DownloadFromConfigUrl(options.manifest_url, target);
  if (HrFailed(started)) {
    err << "norvik-fetch: cannot start: " << engine->GetErrorName() << "\n";
    return kFetchFailed;
  }

  // The steady clock keeps the limit independent of changes to the system time. Without a limit
  // the deadline is computed but not looked at.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.time_limit_seconds);
  ProgressLine line;
  bool ended = false;
  while (!ended) {
    // Drawing after the wait lets the last line show the final state. An end seen in the same
    // round wins over the deadline, and since the deadline is looked at only between waits, the
    // limit can be overrun by about 250 ms.
    ended = end.WaitFor(kRefresh);
    if (!options.quiet) line.Show(*engine, err);
    if (!ended && options.time_limit_seconds > 0 && std::chrono::steady_clock::now() >= deadline) break;
  }
  if (!options.quiet) err << "\n";
  if (!options.manifest_url.empty()) {
    std::error_code ignored;
    // Runs for every outcome of a download started from a URL. The error_code overload does not
    // throw, so a missing file changes nothing.
    std::filesystem::remove(FsPath(target + L".cfg"), ignored);
  }
  if (!ended) {
    engine->Stop();
    err << "norvik-fetch: time limit of " << options.time_limit_seconds << " s reached\n";
    return kFetchTimeLimit;
  }
  // The end signal covers failure as well as success, so the engine's state decides which it was.
  if (engine->GetState() != DownloadState::Finished) {
    err << "norvik-fetch: download failed: " << engine->GetErrorName() << "\n";
    return kFetchFailed;
  }
  out << "verified " << options.target_path << "\n";
  return kFetchVerified;
}
