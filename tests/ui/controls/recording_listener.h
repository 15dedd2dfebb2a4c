#pragma once
// A click listener for tests: keeps every click it receives, in order.
#include <vector>

#include "ui/controls/click_command.h"

class RecordingListener : public IClickListener {
 public:
  void OnClick(const ClickCommand& click) override { clicks.push_back(click); }
  std::vector<ClickCommand> clicks;
};
