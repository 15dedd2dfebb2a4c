#pragma once
// Choosing a mirror while ranges are in flight: the fastest mirror other than
// a given one (`GetBestURL`). When there is none, the engine turns to the CDN
// and records why (its dispatcher and repair own that step).
//
// The engine owns the item map; it passes a copy of what the choice reads
// (id order, status, speed, URL) taken under its own lock, so these functions
// never touch shared state. Pure functions: any thread may call them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "download/mirrors/mirror_url.h"
#include "download/transfer/download_item.h"

// Item statuses as the choice reads them: the engine's item statuses.
constexpr int32_t kChoiceStatusRunning = E_Status_Runing;
constexpr int32_t kChoiceStatusStopByDispatch = E_Status_StopByDispatch;
constexpr int32_t kChoiceStatusFail = E_Status_Fail;
constexpr int32_t kChoiceStatusSucceed = E_Status_Succeed;
constexpr int32_t kChoiceStatusReplaced = E_Status_Replaced;

// What the choice needs to know about one range item.
struct ItemSpeedView {
  int32_t id = 0;
  int32_t status = kChoiceStatusRunning;
  uint32_t speed = 0;  // bytes per second over the item's last write
  std::string url;
};

struct BestUrlChoice {
  std::string url;
  // The chosen URL is a CDN URL: the engine sets its used-CDN flag.
  bool is_cdn = false;
};

// `GetBestURL`: among the items in `items` (in id order) that are running,
// succeeded or stopped by the dispatcher, and whose URL differs from `avoid`
// (when given), the URL of the one with the highest speed. Only a strictly
// faster item replaces the best so far, starting from speed 0: an item with
// speed 0 is never chosen and the lowest id wins ties. None when no item
// qualifies.
std::optional<BestUrlChoice> ChooseBestUrl(const std::vector<ItemSpeedView>& items, const std::string* avoid,
                                           const CdnIdentity& cdn);

// ChooseBestUrl over the engine's item copies (DownloadItemInfo, in id
// order); `avoid` empty for none. The chosen URL, or empty when none
// qualifies.
std::string BestUrlOf(const std::vector<DownloadItemInfo>& items, const std::string& avoid, const CdnIdentity& cdn);
