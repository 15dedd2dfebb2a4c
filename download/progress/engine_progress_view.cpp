#include "download/progress/engine_progress_view.h"

ProgressView ProgressViewOf(const DownloadProgress& progress) {
  ProgressView view;
  view.item_count = progress.item_count;
  view.file_size = progress.file_size;
  view.downloaded = progress.downloaded;
  view.resumed = progress.resumed;
  view.items.reserve(progress.items.size());
  // The map is ordered by id, which is the order the rows are shown in.
  for (const auto& entry : progress.items) {
    const DownloadItemInfo& item = entry.second;
    ProgressItemView row;
    row.id = item.id;
    row.start = static_cast<int64_t>(item.start);
    row.current = static_cast<int64_t>(item.current);
    row.end = static_cast<int64_t>(item.end);
    row.speed = item.speed;
    row.status = item.status;
    row.url = item.url;
    view.items.push_back(std::move(row));
  }
  return view;
}
