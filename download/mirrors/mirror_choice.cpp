/*
 * Picks the fastest usable URL in a single pass over item snapshots. BestUrlOf reduces the
 * engine's items to views, keeping their order because it settles ties, and passes them to
 * ChooseBestUrl.
 */
#include "download/mirrors/mirror_choice.h"

namespace {

bool TakesPartInChoice(int32_t status) {
  return status == kChoiceStatusRunning || status == kChoiceStatusSucceed || status == kChoiceStatusStopByDispatch;
}

}  // namespace

std::optional<BestUrlChoice> ChooseBestUrl(const std::vector<ItemSpeedView>& items, const std::string* avoid,
                                           const CdnIdentity& cdn) {
  const ItemSpeedView* best = nullptr;
  uint32_t best_speed = 0;
  for (const ItemSpeedView& item : items) {
    if (!TakesPartInChoice(item.status)) continue;
    if (avoid != nullptr && item.url == *avoid) continue;
    // Speeds 0, 300, 300 select the second item: zero doesn't beat the start value, and the third
    // only equals it.
    if (item.speed > best_speed) {
      best = &item;
      best_speed = item.speed;
    }
  }
  if (best == nullptr) return std::nullopt;
  // Copies the URL, so the result outlives the views that `best` points into.
  return BestUrlChoice{best->url, IsCdnUrl(best->url, cdn)};
}

std::string BestUrlOf(const std::vector<DownloadItemInfo>& items, const std::string& avoid, const CdnIdentity& cdn) {
  std::vector<ItemSpeedView> views;
  views.reserve(items.size());
  for (const DownloadItemInfo& item : items) views.push_back(ItemSpeedView{item.id, item.status, item.speed, item.url});
  const std::optional<BestUrlChoice> choice = ChooseBestUrl(views, avoid.empty() ? nullptr : &avoid, cdn);
  return choice ? choice->url : std::string();
}
