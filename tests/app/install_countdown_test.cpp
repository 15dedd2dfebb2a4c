// The options page's auto-start countdown.
#include <gtest/gtest.h>

#include <vector>

#include "app/window/install_countdown.h"

namespace {

// Drives InstallCountdown by calling OnTick directly, without a timer, and checks what each tick
// reports: whether it counted, the number to show and whether the installation is to start. Ticks
// count only between a successful Start and the end, which comes by firing or by Stop; after
// either, Start returns false. The first tick shows 30 rather than 29, so it takes 31 ticks to
// reach 0.
TEST(InstallCountdownTest, Shows30DownTo0AndFiresOnTheTickThatShows0) {
  InstallCountdown countdown;
  ASSERT_TRUE(countdown.Start());
  std::vector<int> shown;
  int fired_on_tick = 0;
  // The limit of 40 ends the loop even if the countdown never stops; a correct one leaves it after
  // tick 31.
  for (int tick = 1; tick <= 40 && countdown.Running(); ++tick) {
    InstallCountdown::Tick t = countdown.OnTick();
    ASSERT_TRUE(t.counted);
    shown.push_back(t.shown);
    if (t.fires) {
      EXPECT_EQ(fired_on_tick, 0) << "fires once";
      fired_on_tick = tick;
    }
  }
  EXPECT_EQ(fired_on_tick, 31);
  ASSERT_EQ(shown.size(), 31u);
  for (int i = 0; i <= 30; ++i) EXPECT_EQ(shown[i], 30 - i);
  EXPECT_FALSE(countdown.Running());
}

TEST(InstallCountdownTest, ALateTickAfterFiringNeverFiresAgain) {
  InstallCountdown countdown;
  countdown.Start();
  for (int i = 0; i < 31; ++i) countdown.OnTick();
  // A tick can still arrive after the one that fired, and firing twice would start the
  // installation twice.
  InstallCountdown::Tick late = countdown.OnTick();
  EXPECT_FALSE(late.counted);
  EXPECT_FALSE(late.fires);
  EXPECT_FALSE(countdown.Start()) << "the installation is under way";
}

TEST(InstallCountdownTest, StopIsForGood) {
  InstallCountdown countdown;
  countdown.Start();
  for (int i = 0; i < 10; ++i) countdown.OnTick();
  countdown.Stop();  // Custom opened
  EXPECT_FALSE(countdown.Running());
  EXPECT_FALSE(countdown.Start()) << "closing the panel does not restart it";
  // Ten ticks have shown 30 down to 21, so a countdown that was merely paused would fire on the
  // 21st of these forty.
  for (int i = 0; i < 40; ++i) {
    InstallCountdown::Tick t = countdown.OnTick();
    EXPECT_FALSE(t.counted);
    EXPECT_FALSE(t.fires);
  }
}

TEST(InstallCountdownTest, StopBeforeStartPreventsIt) {
  InstallCountdown countdown;
  countdown.Stop();
  EXPECT_FALSE(countdown.Start());
  EXPECT_FALSE(countdown.OnTick().fires);
}

TEST(InstallCountdownTest, TicksBeforeStartDoNothing) {
  InstallCountdown countdown;
  EXPECT_FALSE(countdown.OnTick().counted);
  ASSERT_TRUE(countdown.Start());
  EXPECT_EQ(countdown.OnTick().shown, 30);
}

TEST(CountdownTextTest, ReplacesEveryPlaceholder) {
  EXPECT_EQ(CountdownText(L"Installation will start automatically in XXX seconds.", 30),
            L"Installation will start automatically in 30 seconds.");
  EXPECT_EQ(CountdownText(L"XXX / XXX", 0), L"0 / 0");
  EXPECT_EQ(CountdownText(L"no placeholder", 5), L"no placeholder");
}

}  // namespace
