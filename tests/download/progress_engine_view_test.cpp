// The engine's snapshot turned into the rows and figures the window shows:
// id order, every field carried over, and a replaced item named.
#include <gtest/gtest.h>

#include "download/progress/download_page_figures.h"
#include "download/progress/engine_progress_view.h"
#include "download/progress/info_view_rows.h"

namespace {

DownloadItemInfo Info(int32_t id, uint64_t start, uint64_t current, uint64_t end, uint32_t speed, int32_t status) {
  DownloadItemInfo item;
  item.id = id;
  item.start = start;
  item.current = current;
  item.end = end;
  item.speed = speed;
  item.status = status;
  item.url = "http://127.0.0." + std::to_string(2 + id) + "/download/p";
  return item;
}

TEST(ProgressEngineViewTest, SnapshotBecomesRowsInIdOrder) {
  DownloadProgress progress;
  progress.item_count = 2;
  progress.file_size = 4000;
  // The items hold 1000 + 500 + 0 = 1500 bytes, so 1520 can only come from this counter, not from
  // a sum over the ranges.
  progress.downloaded = 1520;
  // Item 1 is filled before item 0, so the order of assignment differs from the id order expected
  // below.
  progress.items[1] = Info(1, 2000, 2500, 3999, 300, E_Status_Runing);
  progress.items[0] = Info(0, 0, 1000, 1999, 700, E_Status_Runing);
  progress.items[2] = Info(2, 1000, 1000, 1999, 0, E_Status_Replaced);

  const ProgressView view = ProgressViewOf(progress);
  // Three items are stored, yet the count stays 2: it is carried over, not taken from the list's
  // size.
  EXPECT_EQ(view.item_count, 2);
  EXPECT_EQ(view.file_size, 4000u);
  EXPECT_EQ(view.downloaded, 1520u);
  ASSERT_EQ(view.items.size(), 3u);
  for (size_t i = 0; i < view.items.size(); ++i) EXPECT_EQ(view.items[i].id, static_cast<int32_t>(i));

  const std::vector<InfoViewRow> rows = InfoViewRowsFor(view);
  // One row for each of the three items, then the total row.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1][4], "25.01");  // 500 of 1999
  EXPECT_EQ(rows[2][6], "E_Status_Replaced");
  EXPECT_EQ(rows[2][7], "http://127.0.0.4/download/p");
  EXPECT_EQ(rows[3][1], "1000Byte");  // 700 + 300 running

  SpeedSampler sampler;
  const DownloadPageFigures figures = ComputeDownloadPageFigures(view, 2000, 1000, sampler);
  EXPECT_EQ(figures.running_speed_sum, 1000u);
  // 1520 of 4000 is exactly 38 percent, so rounding plays no part here.
  EXPECT_EQ(figures.percentage_text, "38%");
  EXPECT_EQ(figures.text, DownloadPageText::Downloading);
}

}  // namespace
