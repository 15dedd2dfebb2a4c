// The download page's figures and the diagnostics rows, with ticks given by
// the test: the sampled rate and its text, which text the page shows, the
// percentage and the row texts of every item status.
#include <gtest/gtest.h>

#include <vector>

#include "common/text/size_text.h"
#include "download/progress/download_page_figures.h"
#include "download/progress/info_view_rows.h"
#include "download/progress/speed_sampler.h"

namespace {

constexpr uint64_t kMiB = 1048576;

struct SampleStep {
  uint64_t downloaded;
  uint32_t now_ms;
  uint32_t expected_rate;
  const char* expected_text;
};

TEST(SpeedSamplerTest, RateIsTheAverageOverJustOverASecond) {
  const SampleStep steps[] = {
      // The first sample measures from tick 0: nothing arrived yet.
      {0, 10000, 0, "0Byte/s"},
      // While the rate is 0 every sample measures, however short the interval.
      {kMiB, 11000, 1048576, "1024.00KB/s"},
      // Within the interval the last rate stays, whatever arrived meanwhile.
      {kMiB + 500, 11500, 1048576, "1024.00KB/s"},
      {kMiB + kMiB + 1, 12000, 1048576, "1024.00KB/s"},
      // Just over a second: 2 MiB + 2 bytes over 2 s is one byte per second
      // more than 1 MiB/s.
      {kMiB + 2 * (kMiB + 1), 13000, 1048577, "1.00MB/s"},
      // Nothing more arrived over the next interval.
      {kMiB + 2 * (kMiB + 1), 14500, 0, "0Byte/s"},
      // Rate 0 again: the very next sample measures.
      {kMiB + 2 * (kMiB + 1) + 1024, 14501, 1024000, "1000.00KB/s"},
  };
  SpeedSampler sampler;
  for (const SampleStep& step : steps) {
    SCOPED_TRACE(step.now_ms);
    const uint32_t rate = sampler.Sample(step.downloaded, step.now_ms);
    EXPECT_EQ(rate, step.expected_rate);
    EXPECT_EQ(SpeedText(rate), step.expected_text);
  }
}

TEST(SpeedSamplerTest, NoIntervalAndRestartedCountersGiveNoNonsense) {
  SpeedSampler sampler;
  EXPECT_EQ(sampler.Sample(0, 5000), 0u);
  // A second sample in the same millisecond: nothing to divide by.
  EXPECT_EQ(sampler.Sample(4096, 5000), 0u);
  EXPECT_EQ(sampler.Sample(4096, 6000), 4096u);
  // A new download counts from 0 again: no huge unsigned difference.
  EXPECT_EQ(sampler.Sample(0, 7001), 0u);
}

ProgressItemView Item(int32_t id, int32_t status, uint32_t speed) {
  ProgressItemView item;
  item.id = id;
  item.status = status;
  item.speed = speed;
  return item;
}

struct PageCase {
  const char* name;
  uint64_t file_size;
  uint64_t downloaded;
  DownloadPageText text;
  bool shows_figures;
  const char* percentage_text;
  int32_t statistics_percentage;
};

TEST(DownloadPageFiguresTest, TextAndPercentageFollowTheCounters) {
  const PageCase cases[] = {
      {"before the manifest is loaded", 0, 0, DownloadPageText::GatheringInformation, false, "0%", 0},
      {"mirror check, no byte yet", 1000, 0, DownloadPageText::CheckingData, false, "0%", 0},
      {"downloading", 1000, 576, DownloadPageText::Downloading, true, "58%", 57},
      {"one byte in", 1000, 1, DownloadPageText::Downloading, true, "0%", 0},
      {"one byte short", 1000, 999, DownloadPageText::Downloading, true, "100%", 99},
      {"every byte arrived: verification", 1000, 1000, DownloadPageText::CheckingData, false, "100%", 0},
      {"more counted than the size", 1000, 1001, DownloadPageText::CheckingData, false, "100%", 0},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressView progress;
    progress.file_size = c.file_size;
    progress.downloaded = c.downloaded;
    SpeedSampler sampler;
    DownloadPageFigures figures = ComputeDownloadPageFigures(progress, 3000, 1000, sampler);
    EXPECT_EQ(figures.text, c.text);
    EXPECT_EQ(figures.shows_figures, c.shows_figures);
    EXPECT_EQ(figures.percentage_text, c.percentage_text);
    EXPECT_EQ(figures.statistics_percentage, c.statistics_percentage);
  }
  EXPECT_EQ(static_cast<int>(DownloadPageText::CheckingData), 48);
  EXPECT_EQ(static_cast<int>(DownloadPageText::GatheringInformation), 49);
  EXPECT_EQ(static_cast<int>(DownloadPageText::Downloading), 54);
}

TEST(DownloadPageFiguresTest, SpeedsOfTheRunningItemsAndTheAverage) {
  ProgressView progress;
  progress.file_size = 10 * kMiB;
  progress.downloaded = 3000000;
  progress.items = {Item(0, kItemStatusRunning, 1000), Item(1, kItemStatusSucceed, 5000),
                    Item(2, kItemStatusRunning, 24), Item(3, kItemStatusFail, 7000),
                    Item(4, kItemStatusStopByDispatch, 9000), Item(5, kItemStatusReplaced, 9000)};
  SpeedSampler sampler;
  DownloadPageFigures figures = ComputeDownloadPageFigures(progress, 103000, 100000, sampler);
  EXPECT_EQ(figures.running_speed_sum, 1024u);
  EXPECT_EQ(figures.average_speed, 1000000u);  // 3,000,000 bytes in 3 s
  EXPECT_EQ(figures.rate, sampler.LastRate());
  EXPECT_EQ(figures.speed_text, SpeedText(figures.rate));
}

// A Try Again that kept 6 MiB of verified chunks: only what this run
// fetched counts towards the rate and the average the statistics receive.
TEST(DownloadPageFiguresTest, BytesKeptFromAnEarlierAttemptAreNoSpeed) {
  ProgressView progress;
  progress.file_size = 10 * kMiB;
  progress.resumed = 6 * kMiB;
  progress.downloaded = 6 * kMiB;
  SpeedSampler sampler;  // its interval starts at tick 0
  EXPECT_EQ(ComputeDownloadPageFigures(progress, 1500, 1000, sampler).rate, 0u) << "the kept bytes made a speed";
  progress.downloaded = 6 * kMiB + 2000000;
  const DownloadPageFigures figures = ComputeDownloadPageFigures(progress, 3000, 1000, sampler);
  EXPECT_EQ(figures.average_speed, 1000000u);  // 2,000,000 bytes in 2 s
  EXPECT_EQ(figures.rate, 1333333u);           // 2,000,000 bytes in 1.5 s
  EXPECT_EQ(figures.percentage_text, "79%");   // the page still counts every byte
}

TEST(DownloadPageFiguresTest, AverageSpeedEdges) {
  EXPECT_EQ(AverageSpeed(5000, 1000, 1000), 0u);    // no time has passed
  EXPECT_EQ(AverageSpeed(5000, 1500, 1000), 10000u);  // half a second
  // The tick count wraps after 49.7 days; the elapsed time does not care.
  EXPECT_EQ(AverageSpeed(1024, 0x00000300u, 0xFFFFFF00u), 1000u);
}

TEST(InfoViewRowsTest, RowTextsOfAnItem) {
  ProgressItemView item;
  item.id = 3;
  item.start = 1048576;
  item.current = 1572864;
  item.end = 2097151;
  item.speed = 1048577;
  item.status = kItemStatusRunning;
  item.url = "http://127.0.0.2/download/Setup.exe";
  const InfoViewRow expected = {"3",        "1024.00KB",      "2.00MB", "512.00KB", "50.00",
                                "1.00MB/s", "E_Status_Runing", item.url};
  EXPECT_EQ(InfoViewRowFor(item), expected);
}

TEST(InfoViewRowsTest, RateOfRanges) {
  const struct {
    int64_t start, current, end;
    const char* text;
  } cases[] = {
      {0, 0, 99, "0.00"},
      {0, 50, 100, "50.00"},
      {0, 100, 99, "101.01"},  // complete: current is one past the end
      {100, 100, 100, "0.00"},   // one byte, not yet arrived
      {100, 101, 100, "100.00"},  // one byte, arrived
      {200, 200, 150, "0.00"},    // cut behind its start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.current << " " << c.end);
    EXPECT_EQ(RangeRateText(c.start, c.current, c.end), c.text);
  }
}

TEST(InfoViewRowsTest, StatusNames) {
  EXPECT_EQ(ItemStatusName(kItemStatusRunning), "E_Status_Runing");
  EXPECT_EQ(ItemStatusName(kItemStatusStopByDispatch), "E_Status_StopByDispatch");
  EXPECT_EQ(ItemStatusName(kItemStatusFail), "E_Status_Fail");
  EXPECT_EQ(ItemStatusName(kItemStatusSucceed), "E_Status_Succeed");
  EXPECT_EQ(ItemStatusName(kItemStatusReplaced), "E_Status_Replaced");
  EXPECT_EQ(ItemStatusName(7), "7");
}

TEST(InfoViewRowsTest, EveryItemThenTheTotalOfTheRunningOnes) {
  ProgressView progress;
  progress.items = {Item(0, kItemStatusRunning, 1048576), Item(1, kItemStatusSucceed, 99),
                    Item(2, kItemStatusRunning, 1)};
  const std::vector<InfoViewRow> rows = InfoViewRowsFor(progress);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1][0], "1");
  EXPECT_EQ(rows[3][0], "Total Speed:");
  EXPECT_EQ(rows[3][1], "1.00MB");
  for (size_t column = 2; column < kInfoViewColumnCount; ++column) EXPECT_EQ(rows[3][column], "");
}

TEST(InfoViewRowsTest, Columns) {
  const auto& columns = InfoViewColumns();
  const char* titles[] = {"Num", "Start", "End", "Current", "Rate", "Speed", "Status", "Url"};
  const int widths[] = {100, 100, 100, 100, 50, 100, 150, 450};
  for (size_t i = 0; i < kInfoViewColumnCount; ++i) {
    EXPECT_STREQ(columns[i].title, titles[i]);
    EXPECT_EQ(columns[i].width, widths[i]);
  }
}

}  // namespace
