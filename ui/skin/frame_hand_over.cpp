/*
 * Passes frames through two slots in turn; both sides start at slot 0 and flip their own index
 * after each success, so they meet the slots in the same order.
 */
#include "ui/skin/frame_hand_over.h"

#include <chrono>
#include <thread>
#include <utility>

FrameHandOver::FrameHandOver(int32_t width, int32_t height, Pixel fill)
    : slots_{PixelImage(width, height, fill), PixelImage(width, height, fill)} {
  for (auto& flag : ready_) flag.store(false);
}

bool FrameHandOver::Offer(const FrameBuffer& frame, const std::function<bool()>& keep_waiting) {
  std::atomic<bool>& ready = ready_[producer_slot_];
  while (ready.load(std::memory_order_acquire)) {
    if (!keep_waiting()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  slots_[producer_slot_] = frame;
  ready.store(true, std::memory_order_release);
  producer_slot_ ^= 1;
  return true;
}

bool FrameHandOver::Take(FrameBuffer* display) {
  std::atomic<bool>& ready = ready_[painter_slot_];
  if (!ready.load(std::memory_order_acquire)) return false;
  // The swap copies no pixels and must end before the flag clears, as the producer may then
  // overwrite the slot.
  std::swap(*display, slots_[painter_slot_]);
  ready.store(false, std::memory_order_release);
  painter_slot_ ^= 1;
  return true;
}
