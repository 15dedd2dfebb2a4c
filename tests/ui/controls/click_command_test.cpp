#include "ui/controls/click_command.h"

#include <gtest/gtest.h>

namespace {

struct CommandCase {
  int32_t id;
  int32_t command;
  uint32_t wparam;
  int32_t lparam;
};

class ClickCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ClickCommandTest, PacksIdAndCommand) {
  const CommandCase& c = GetParam();
  const ClickCommand click = ClickCommandFor(c.id, c.command);
  EXPECT_EQ(click.wparam, c.wparam);
  EXPECT_EQ(click.lparam, c.lparam);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClickCommandTest,
    ::testing::Values(CommandCase{1614, -1, 1614, 0},      // plain button: wParam = id, code 0
                      CommandCase{7, 1000, 1000, 7},       // grouped: wParam = command, lParam = id
                      CommandCase{3, 2000, 2000, 3},       // product tiles
                      CommandCase{5, 0, 0, 5},             // command 0 is a command
                      CommandCase{-1, -1, 0xFFFFFFFFu, 0},  // id never set
                      CommandCase{-1, 1000, 1000, -1}));

}  // namespace
