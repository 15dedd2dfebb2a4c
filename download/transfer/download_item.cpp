#include "download/transfer/download_item.h"

DownloadItemInfo DownloadItem::Info() const {
  DownloadItemInfo info;
  info.id = id;
  info.start = start;
  info.current = current.load();
  info.end = end.load();
  info.url = url;
  info.transfer_result = transfer_result.load();
  info.transfer_running = transfer_running.load();
  info.last_data_tick = last_data_tick.load();
  info.start_tick = start_tick.load();
  info.end_tick = end_tick.load();
  info.speed = speed.load();
  info.status = status.load();
  info.origin = origin;
  return info;
}
