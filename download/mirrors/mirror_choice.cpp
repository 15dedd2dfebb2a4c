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
    if (item.speed > best_speed) {
      best = &item;
      best_speed = item.speed;
    }
  }
  if (best == nullptr) return std::nullopt;
  return BestUrlChoice{best->url, IsCdnUrl(best->url, cdn)};
}
