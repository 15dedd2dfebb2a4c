#pragma once
// The texts of the diagnostics window's list ("Info View"): one row per range
// item and a last row with the total speed of the running items. The window
// only converts them to wide text and puts them into its list view.
//
// Pure functions: any thread may call them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "download/progress/progress_view.h"

constexpr size_t kInfoViewColumnCount = 8;

struct InfoViewColumn {
  const char* title;
  int width;  // pixels
};

// "Num" 100, "Start" 100, "End" 100, "Current" 100, "Rate" 50, "Speed" 100,
// "Status" 150, "Url" 450: the columns in insertion order.
const std::array<InfoViewColumn, kInfoViewColumnCount>& InfoViewColumns();

using InfoViewRow = std::array<std::string, kInfoViewColumnCount>;

// id ("%d"), size texts of start, end and current - start, the per cent done
// of the range ("%.2f"), the speed text, the status name and the URL.
//
// A range of one byte (end = start) has nothing to divide by: its "Rate" is
// "100.00" once its byte has arrived, else "0.00" (a range cut to nothing
// by the dispatcher reads the same way).
InfoViewRow InfoViewRowFor(const ProgressItemView& item);

// "Total Speed:" and the size text of `running_speed_sum`; the other columns
// empty.
InfoViewRow InfoViewTotalRow(uint64_t running_speed_sum);

// "E_Status_Runing", "E_Status_StopByDispatch", "E_Status_Fail",
// "E_Status_Succeed", "E_Status_Replaced"; another value by its digits.
std::string ItemStatusName(int32_t status);

// The "Rate" text of one row.
std::string RangeRateText(int64_t start, int64_t current, int64_t end);

// Every row for a snapshot: one per item in the given order, then the total.
std::vector<InfoViewRow> InfoViewRowsFor(const ProgressView& progress);
