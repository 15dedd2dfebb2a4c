#pragma once
// The four looks of a control. The values index every per-state table (text
// colours, pictures, fill colours), so their order is fixed.
#include <cstdint>

enum class ControlState : int32_t {
  Normal = 0,
  Hover = 1,
  Pressed = 2,
  Disabled = 3,
};

constexpr int kControlStateCount = 4;

// The table index of a state; a value outside the four looks has none.
constexpr bool IsDrawableState(ControlState state) {
  return static_cast<int32_t>(state) >= 0 && static_cast<int32_t>(state) < kControlStateCount;
}
constexpr int StateIndex(ControlState state) { return static_cast<int>(state); }
