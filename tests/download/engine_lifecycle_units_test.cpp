// The lifecycle's moves as one table: every move from every phase, allowed
// (and where it leads) or refused; then what the moves carry (the end
// decided once, a reservation that a Stop cancels, the give-up's error).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>

#include "download/engine/download_lifecycle.h"

namespace {

using P = DownloadPhase;
using M = LifecycleMove;

constexpr P kPhases[] = {P::Idle,    P::Starting, P::Loading,  P::Transferring, P::Repairing,
                         P::GivenUp, P::Finished, P::Failed,   P::Stopped};
constexpr M kMoves[] = {M::Begin, M::Reserve, M::BeginReserved, M::Transfer, M::Repair,
                        M::GiveUp, M::Finish, M::Fail, M::Stop};

TEST(EngineLifecycleTable, EveryMoveFromEveryPhaseIsAllowedOnlyWhereTheTableSays) {
  // The allowed moves; every other pair is refused.
  const std::map<std::pair<P, M>, P> allowed = {
      {{P::Idle, M::Begin}, P::Loading},
      {{P::Finished, M::Begin}, P::Loading},
      {{P::Failed, M::Begin}, P::Loading},
      {{P::Stopped, M::Begin}, P::Loading},
      {{P::Starting, M::BeginReserved}, P::Loading},
      {{P::Loading, M::Transfer}, P::Transferring},
      {{P::Transferring, M::Repair}, P::Repairing},
      {{P::Repairing, M::Repair}, P::Repairing},
      {{P::Transferring, M::GiveUp}, P::GivenUp},
      {{P::Repairing, M::GiveUp}, P::GivenUp},
      {{P::Loading, M::Finish}, P::Finished},  // the target was already complete
      {{P::Transferring, M::Finish}, P::Finished},
      {{P::Repairing, M::Finish}, P::Finished},
      {{P::GivenUp, M::Finish}, P::Finished},  // the final check verified the file
      {{P::Starting, M::Fail}, P::Failed},     // the reserved start got no thread
      {{P::Loading, M::Fail}, P::Failed},
      {{P::Transferring, M::Fail}, P::Failed},
      {{P::Repairing, M::Fail}, P::Failed},
      {{P::GivenUp, M::Fail}, P::Failed},
  };
  for (const P from : kPhases) {
    for (const M move : kMoves) {
      SCOPED_TRACE(testing::Message() << "phase " << static_cast<int>(from) << ", move " << static_cast<int>(move));
      std::optional<P> expected;
      if (move == M::Stop) {
        expected = P::Stopped;  // a Stop always holds
      } else if (move == M::Reserve) {
        expected = P::Starting;  // a start from the callback always stops what runs
      } else {
        const auto found = allowed.find({from, move});
        if (found != allowed.end()) expected = found->second;
      }
      EXPECT_EQ(NextPhase(from, move), expected);
    }
  }
}

TEST(EngineLifecycleTable, TheFirstEndWinsWhole) {
  DownloadLifecycle lifecycle;
  ASSERT_TRUE(lifecycle.Begin());
  ASSERT_TRUE(lifecycle.StartTransfers());
  EXPECT_TRUE(lifecycle.Fail(DownloadError::FileWriteError));
  EXPECT_FALSE(lifecycle.Finish(DownloadError::NoError));
  EXPECT_FALSE(lifecycle.Fail(DownloadError::RepairFailError));
  EXPECT_EQ(lifecycle.State(), DownloadState::Failed);
  EXPECT_EQ(lifecycle.Error(), DownloadError::FileWriteError);
  EXPECT_FALSE(lifecycle.Running());
  // A Stop after the end silences the engine and keeps the outcome.
  lifecycle.Stop();
  EXPECT_TRUE(lifecycle.Silenced());
  EXPECT_EQ(lifecycle.State(), DownloadState::Failed);
  EXPECT_EQ(lifecycle.Error(), DownloadError::FileWriteError);
  // A new start clears it.
  ASSERT_TRUE(lifecycle.Begin());
  EXPECT_EQ(lifecycle.State(), DownloadState::Idle);
  EXPECT_EQ(lifecycle.Error(), DownloadError::NoError);
  EXPECT_FALSE(lifecycle.Silenced());
}

TEST(EngineLifecycleTable, AStopCancelsAReservationAndOnlyTheLatestOneBegins) {
  DownloadLifecycle lifecycle;
  const uint64_t stopped = lifecycle.Reserve();
  EXPECT_TRUE(lifecycle.Running());
  EXPECT_TRUE(lifecycle.Silenced());  // the run it replaced sends nothing more
  lifecycle.Stop();
  EXPECT_FALSE(lifecycle.BeginReserved(stopped));
  EXPECT_EQ(lifecycle.Phase(), P::Stopped);
  EXPECT_FALSE(lifecycle.Running());

  const uint64_t older = lifecycle.Reserve();
  const uint64_t latest = lifecycle.Reserve();
  EXPECT_FALSE(lifecycle.BeginReserved(older));
  EXPECT_TRUE(lifecycle.BeginReserved(latest));
  EXPECT_EQ(lifecycle.Phase(), P::Loading);
  EXPECT_FALSE(lifecycle.Silenced());
}

TEST(EngineLifecycleTable, AGiveUpLeavesItsErrorForTheFinalCheck) {
  const struct Case {
    const char* name;
    bool repairing;
    DownloadError error;
  } cases[] = {{"while transferring", false, DownloadError::DispatchFailError},
               {"while repairing", true, DownloadError::RepairFailError}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DownloadLifecycle lifecycle;
    lifecycle.Begin();
    lifecycle.StartTransfers();
    if (c.repairing) lifecycle.StartRepairs();
    ASSERT_TRUE(lifecycle.GiveUp());
    EXPECT_FALSE(lifecycle.Transferring());  // no range writes any more
    EXPECT_FALSE(lifecycle.Running());
    EXPECT_EQ(lifecycle.Error(), DownloadError::NoError);
    ASSERT_TRUE(lifecycle.Fail(std::nullopt));
    EXPECT_EQ(lifecycle.Error(), c.error);
  }
}

TEST(EngineLifecycleTable, TheLoadStepSetsItsOutcomeOnlyWhileLoading) {
  DownloadLifecycle lifecycle;
  lifecycle.SetLoadError(DownloadError::ConfigLoadError);  // not started: ignored
  EXPECT_EQ(lifecycle.Error(), DownloadError::NoError);
  lifecycle.Begin();
  lifecycle.SetLoadState(DownloadState::ConfigError);
  lifecycle.SetLoadError(DownloadError::ConfigLoadVersionError);
  ASSERT_TRUE(lifecycle.Fail(std::nullopt));
  // A manifest too new keeps its configuration-error state.
  EXPECT_EQ(lifecycle.State(), DownloadState::ConfigError);
  EXPECT_EQ(lifecycle.Error(), DownloadError::ConfigLoadVersionError);
  lifecycle.SetLoadError(DownloadError::ConfigLoadError);  // ended: ignored
  EXPECT_EQ(lifecycle.Error(), DownloadError::ConfigLoadVersionError);
}

}  // namespace
