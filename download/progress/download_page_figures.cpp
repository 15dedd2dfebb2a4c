/*
 * Turns one progress snapshot into the numbers and texts of the download page. The speeds come
 * from the bytes fetched in this run, while the percentage and the choice of text use the whole
 * downloaded count. The sampler carries its state from one refresh to the next, so the same one
 * has to be passed each time.
 */
#include "download/progress/download_page_figures.h"

#include <cstdio>
#include <limits>

#include "common/text/size_text.h"

namespace {

// The negated comparison sends NaN to 0 as well. Converting a double that does not fit the integer
// type is undefined behaviour, so large values are capped before the cast.
uint32_t ClampToUint32(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(value);
}

float Percentage(uint64_t file_size, uint64_t downloaded) {
  if (file_size == 0) return 0.0f;
  const float value = static_cast<float>(static_cast<double>(downloaded) * 100.0 / static_cast<double>(file_size));
  return value < 0.0f ? 0.0f : value;
}

std::string PercentageText(float percentage) {
  char text[64];
  // This rounds, whereas the statistics figure is truncated: 99.6 reads "100%" here and is
  // recorded as 99.
  std::snprintf(text, sizeof(text), "%.0f%s", static_cast<double>(percentage), "%");
  return text;
}

}  // namespace

uint32_t AverageSpeed(uint64_t downloaded, uint32_t now_ms, uint32_t download_start_ms) {
  // Unsigned subtraction stays right when the tick counter wraps once: a start of 4294967290 and a
  // now of 10 give 16 ms.
  const uint32_t elapsed_ms = now_ms - download_start_ms;
  if (elapsed_ms == 0) return 0;
  return ClampToUint32(static_cast<double>(downloaded) / (static_cast<double>(elapsed_ms) / 1000.0));
}

DownloadPageText ChooseDownloadPageText(uint64_t file_size, uint64_t downloaded) {
  // This has to come first: with both counters at 0 the next test would choose the checking text.
  if (file_size == 0) return DownloadPageText::GatheringInformation;
  if (downloaded == 0 || downloaded >= file_size) return DownloadPageText::CheckingData;
  return DownloadPageText::Downloading;
}

DownloadPageFigures ComputeDownloadPageFigures(const ProgressView& progress, uint32_t now_ms,
                                               uint32_t download_start_ms, SpeedSampler& sampler) {
  DownloadPageFigures figures;
  figures.running_speed_sum = RunningSpeedSum(progress.items);
  // The speeds count only what this run fetched: the bytes a Try Again kept
  // arrived earlier and would inflate the first sample and the average.
  const uint64_t fetched = progress.downloaded > progress.resumed ? progress.downloaded - progress.resumed : 0;
  figures.rate = sampler.Sample(fetched, now_ms);
  figures.average_speed = AverageSpeed(fetched, now_ms, download_start_ms);
  figures.speed_text = SpeedText(figures.rate);
  figures.text = ChooseDownloadPageText(progress.file_size, progress.downloaded);
  figures.shows_figures = figures.text == DownloadPageText::Downloading;
  figures.percentage = Percentage(progress.file_size, progress.downloaded);
  figures.percentage_text = PercentageText(figures.percentage);
  figures.statistics_percentage = figures.shows_figures ? static_cast<int32_t>(figures.percentage) : 0;
  return figures;
}
