#pragma once
// The figures of the setup window's download page, computed from a progress
// snapshot at every refresh: the current speed sum, the sampled rate and its
// text, the average speed since the download started, the percentage, and
// which text the page shows.
//
// Before the manifest is loaded (file size 0) the page shows "Gathering
// download information..."; before the first byte and once every byte has
// arrived (verification) it shows "Checking data, please wait..."; in
// between it shows the speed text, "Downloading setup file..." and the
// percentage.
//
// Threads: the window's thread (the sampler is not synchronised).
#include <cstdint>
#include <string>

#include "download/progress/progress_view.h"
#include "download/progress/speed_sampler.h"

// The numbers of the texts in the language tables (the engine does not read
// the tables; the window looks the numbers up).
enum class DownloadPageText : int32_t {
  CheckingData = 48,          // "Checking data, please wait..."
  GatheringInformation = 49,  // "Gathering download information..."
  Downloading = 54,           // "Downloading setup file..."
};

struct DownloadPageFigures {
  uint64_t running_speed_sum = 0;  // S: sum of the running items' speeds
  uint32_t rate = 0;               // the sampler's rate, bytes per second
  uint32_t average_speed = 0;      // fetched by this run / seconds since the start
  std::string speed_text;          // speed text of the rate, "1.00MB/s"
  DownloadPageText text = DownloadPageText::GatheringInformation;
  // The in-progress display: speed text at the left, percentage at the right.
  bool shows_figures = false;
  float percentage = 0.0f;       // downloaded * 100 / file size, never below 0
  std::string percentage_text;   // "%.0f%%" of it, "57%"
  // What the statistics record gets: the percentage truncated, 0 whenever
  // the page is not in the in-progress display.
  int32_t statistics_percentage = 0;
};

// `now_ms` and `download_start_ms` are millisecond ticks (the start is taken
// when the window starts the engine). The sampler is advanced by this call.
DownloadPageFigures ComputeDownloadPageFigures(const ProgressView& progress, uint32_t now_ms,
                                               uint32_t download_start_ms, SpeedSampler& sampler);

// The average speed: downloaded / whole-and-fractional seconds since the
// start; 0 in the first millisecond.
uint32_t AverageSpeed(uint64_t downloaded, uint32_t now_ms, uint32_t download_start_ms);

// Which text the page shows for these counters.
DownloadPageText ChooseDownloadPageText(uint64_t file_size, uint64_t downloaded);
