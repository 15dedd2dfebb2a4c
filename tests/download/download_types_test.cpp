/*
 * Pins the names of the download error codes, the numbers of states and events, and the HRESULT
 * values with their success and failure checks. Enumerators are compared as plain integers, so
 * renumbering one of those listed fails here.
 */
#include "download/core/download_types.h"

#include <gtest/gtest.h>

#include "download/core/hresult.h"

namespace {

struct ErrorNameCase {
  // A plain integer, so that the table can also hold codes without a name: 25, 99 and -1 come back
  // as their decimal digits.
  int32_t code;
  const char* name;
};

// The names are sent to the statistics service; they must never drift.
constexpr ErrorNameCase kErrorNames[] = {
    {0, "NoError"},
    {1, "NoNeedDownload"},
    {2, "NeedUpdateDownload"},
    {3, "ConfigDownloadError"},
    {4, "ConfigLoadError"},
    {5, "ConfigLoadVersionError"},
    {6, "ConfigLoadFileSizeError"},
    {7, "ConfigLoadUrlSizeError"},
    {8, "ConfigLoadUrlError"},
    {9, "ConfigLoadHashSizeError"},
    {10, "ConfigLoadHashError"},
    {11, "DownloadCheckUrlError"},
    {12, "DownloadMallocError"},
    {13, "DownloadUrlCountError"},
    {14, "DownloadExeError"},
    {15, "DispatchSuccessError"},
    {16, "DispatchFailError"},
    {17, "DispatchTimeoutError"},
    {18, "RepairSuccessError"},
    {19, "RepairFailError"},
    {20, "RepairTimeoutError"},
    {21, "CheckHashError"},
    {22, "FileMutexTimeoutError"},
    {23, "FileWriteError"},
    {24, "ThreadStartError"},
    {25, "25"},
    {99, "99"},
    {-1, "-1"},
};

TEST(DownloadErrorName, EveryCodeHasItsFixedName) {
  for (const ErrorNameCase& c : kErrorNames) {
    EXPECT_EQ(DownloadErrorName(static_cast<DownloadError>(c.code)), c.name) << "code " << c.code;
  }
}

// The two enums overlap: 3 is ConfigError as a state but Progress as an event, so a bare number
// does not tell which one it came from.
TEST(DownloadCodes, StatesAndEventsKeepTheirNumbers) {
  EXPECT_EQ(static_cast<int32_t>(DownloadState::Idle), 0);
  EXPECT_EQ(static_cast<int32_t>(DownloadState::ConfigError), 3);
  EXPECT_EQ(static_cast<int32_t>(DownloadState::Failed), 4);
  EXPECT_EQ(static_cast<int32_t>(DownloadState::Finished), 5);
  EXPECT_EQ(static_cast<int32_t>(DownloadEvent::Progress), 3);
  EXPECT_EQ(static_cast<int32_t>(DownloadEvent::Failed), 4);
  EXPECT_EQ(static_cast<int32_t>(DownloadEvent::Finished), 5);
  EXPECT_EQ(static_cast<int32_t>(DownloadEvent::ItemReturned), 7);
}

TEST(HResult, FailuresAreNegativeWithTheSystemValues) {
  EXPECT_EQ(kS_OK, 0);
  // The failure codes have their top bit set and are negative as int32_t; the cast lets them be
  // compared with the usual unsigned hex form.
  EXPECT_EQ(static_cast<uint32_t>(kE_FAIL), 0x80004005u);
  EXPECT_EQ(static_cast<uint32_t>(kE_INVALIDARG), 0x80070057u);
  EXPECT_EQ(static_cast<uint32_t>(kE_POINTER), 0x80004003u);
  EXPECT_EQ(static_cast<uint32_t>(kE_ABORT), 0x80004004u);
  for (HResult failure : {kE_FAIL, kE_INVALIDARG, kE_POINTER, kE_ABORT}) {
    EXPECT_TRUE(HrFailed(failure));
    EXPECT_FALSE(HrSucceeded(failure));
  }
  EXPECT_TRUE(HrSucceeded(kS_OK));
  // Success is more than kS_OK: a positive value such as 1 also passes, so a comparison with kS_OK
  // is a stricter test than HrSucceeded.
  EXPECT_TRUE(HrSucceeded(1));
}

}  // namespace
