/*
 * Formats a progress snapshot into rows of strings, one per range item and a closing total. Cells
 * are matched to the titles in InfoViewColumns by position alone, so reordering the columns means
 * changing the row builders too.
 */
#include "download/progress/info_view_rows.h"

#include <cstdio>

#include "common/text/size_text.h"

namespace {

// Keeps a negative difference, such as a current position below the start, from becoming a huge
// unsigned size; it shows as zero instead.
uint64_t NonNegative(int64_t value) { return value < 0 ? 0 : static_cast<uint64_t>(value); }

}  // namespace

const std::array<InfoViewColumn, kInfoViewColumnCount>& InfoViewColumns() {
  // Built on the first call; C++ makes that initialisation safe across threads, and the returned
  // reference stays valid afterwards.
  static const std::array<InfoViewColumn, kInfoViewColumnCount> columns = {{
      {"Num", 100},
      {"Start", 100},
      {"End", 100},
      {"Current", 100},
      {"Rate", 50},
      {"Speed", 100},
      {"Status", 150},
      {"Url", 450},
  }};
  return columns;
}

std::string ItemStatusName(int32_t status) {
  switch (status) {
    case kItemStatusRunning:
      return "E_Status_Runing";
    case kItemStatusStopByDispatch:
      return "E_Status_StopByDispatch";
    case kItemStatusFail:
      return "E_Status_Fail";
    case kItemStatusSucceed:
      return "E_Status_Succeed";
    case kItemStatusReplaced:
      return "E_Status_Replaced";
    default:
      return std::to_string(status);
  }
}

std::string RangeRateText(int64_t start, int64_t current, int64_t end) {
  double rate = 0.0;
  if (end > start) {
    // Start 100, current 150 and end 300 give 50 * 100 / 200, shown as "25.00".
    rate = static_cast<double>(current - start) * 100.0 / static_cast<double>(end - start);
  } else if (current > start) {
    rate = 100.0;
  }
  char text[64];
  std::snprintf(text, sizeof(text), "%.2f", rate);
  return text;
}

InfoViewRow InfoViewRowFor(const ProgressItemView& item) {
  // The fourth cell is the number of bytes done in the range, not the position itself, unlike the
  // start and end cells before it.
  return InfoViewRow{
      std::to_string(item.id),
      SizeText(NonNegative(item.start)),
      SizeText(NonNegative(item.end)),
      SizeText(NonNegative(item.current - item.start)),
      RangeRateText(item.start, item.current, item.end),
      SpeedText(item.speed),
      ItemStatusName(item.status),
      item.url,
  };
}

InfoViewRow InfoViewTotalRow(uint64_t running_speed_sum) {
  // The strings start out empty, so the cells not set below stay blank.
  InfoViewRow row;
  row[0] = "Total Speed:";
  row[1] = SizeText(running_speed_sum);
  return row;
}

std::vector<InfoViewRow> InfoViewRowsFor(const ProgressView& progress) {
  std::vector<InfoViewRow> rows;
  rows.reserve(progress.items.size() + 1);
  for (const ProgressItemView& item : progress.items) rows.push_back(InfoViewRowFor(item));
  rows.push_back(InfoViewTotalRow(RunningSpeedSum(progress.items)));
  return rows;
}
