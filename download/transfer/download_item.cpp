#include "download/transfer/download_item.h"

const char* DownloadItemStatusName(int32_t status) {
  switch (status) {
    case E_Status_Runing: return "E_Status_Runing";
    case E_Status_StopByDispatch: return "E_Status_StopByDispatch";
    case E_Status_Fail: return "E_Status_Fail";
    case E_Status_Succeed: return "E_Status_Succeed";
    case E_Status_Replaced: return "E_Status_Replaced";
    default: return "E_Status_Unknown";
  }
}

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
  return info;
}
