#pragma once
// What a clicked control tells its owner: the WM_COMMAND parameters, and the
// interface that receives them.
//
// A control with a command groups several controls under one handler that
// tells them apart by lParam: wParam = command, lParam = id. A control
// without one (command < 0) sends wParam = id, notification code 0 in the
// high word, and lParam = 0. The id is taken as an unsigned 32-bit value,
// so a control whose id was never set (-1) sends 0xFFFFFFFF.
//
// Pure function, any thread.
#include <cstdint>

struct ClickCommand {
  uint32_t wparam = 0;
  int32_t lparam = 0;
};

inline bool operator==(const ClickCommand& a, const ClickCommand& b) {
  return a.wparam == b.wparam && a.lparam == b.lparam;
}

ClickCommand ClickCommandFor(int32_t id, int32_t command);

// Receives a control's click, synchronously, on the thread that handled the
// button release; the control holds no lock while this runs, so the
// receiver may change the control (e.g. check a check box).
class IClickListener {
 public:
  virtual ~IClickListener() = default;
  virtual void OnClick(const ClickCommand& click) = 0;
};
