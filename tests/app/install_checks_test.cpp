// The install folder rules and the Windows version check of the Install button.
#include <gtest/gtest.h>

#include <string>

#include "app/config/product_config_access.h"
#include "app/install/install_folder.h"
#include "scratch_folder.h"

namespace {

// Checks two decisions from tables: which install folder follows from the folder a user browsed
// to, and whether a Windows version is accepted by the product's mask. Each table row becomes one
// test that makes a single call and compares its result, so a new rule needs just a new row.
const std::wstring kName = L"Norvik Screen Recorder";

struct BrowseCase {
  const char* what;
  std::wstring chosen;
  std::wstring expected;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// BrowseCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const BrowseCase& c, std::ostream* os) { *os << c.what; }

class BrowsedInstallFolderTest : public testing::TestWithParam<BrowseCase> {};

TEST_P(BrowsedInstallFolderTest, AppendsTheNameUnlessPresent) {
  EXPECT_EQ(BrowsedInstallFolder(GetParam().chosen, kName), GetParam().expected);
}

const std::wstring kTools = JoinParts({TempFolder(), L"Tools"});

// The name counts as present at the end or in the middle of the path, in another letter case too,
// and the path then comes back unchanged. Half the name is not enough: Tools\Norvik becomes
// Tools\Norvik\Norvik Screen Recorder.
INSTANTIATE_TEST_SUITE_P(
    Choices, BrowsedInstallFolderTest,
    testing::Values(BrowseCase{"plain folder", kTools, JoinParts({kTools, kName})},
                    BrowseCase{"trailing separator", kTools + PathSeparator(), JoinParts({kTools, kName})},
                    BrowseCase{"already the product folder", JoinParts({kTools, kName}), JoinParts({kTools, kName})},
                    BrowseCase{"name inside the path", JoinParts({kTools, kName, L"bin"}),
                               JoinParts({kTools, kName, L"bin"})},
                    BrowseCase{"other letter case", JoinParts({kTools, L"norvik screen recorder"}),
                               JoinParts({kTools, L"norvik screen recorder"})},
                    BrowseCase{"part of the name only", JoinParts({kTools, L"Norvik"}),
                               JoinParts({kTools, L"Norvik", kName})}));

struct WindowsCase {
  const char* what;
  bool windows7_or_later;
  uint32_t major, minor, build;
  // Mask of accepted versions; in the cases below 4 admits Windows 7, 32 Windows 10 and 64 Windows
  // 11.
  int supported;
  bool expected;
};

void PrintTo(const WindowsCase& c, std::ostream* os) { *os << c.what; }

class WindowsSupportTest : public testing::TestWithParam<WindowsCase> {};

TEST_P(WindowsSupportTest, Decides) {
  const WindowsCase& c = GetParam();
  EXPECT_EQ(IsWindowsSupportedFor(c.windows7_or_later, c.major, c.minor, c.build, c.supported), c.expected);
}

// Windows 10 and 11 both report 10.0, so the build decides: with mask 64, 22631 passes and 19045
// does not. Version 6.4 is refused by 127 yet accepted by 255. A false windows7_or_later wins even
// over 255.
INSTANTIATE_TEST_SUITE_P(
    Versions, WindowsSupportTest,
    testing::Values(WindowsCase{"this product: every version", true, 10, 0, 19045, 255, true},
                    WindowsCase{"6.4 has bit 0, 255 still accepts", true, 6, 4, 9841, 255, true},
                    WindowsCase{"older than 7 never", false, 6, 0, 6002, 255, false},
                    WindowsCase{"Windows 11 by build", true, 10, 0, 22631, 64, true},
                    WindowsCase{"Windows 10 not in an 11-only mask", true, 10, 0, 19045, 64, false},
                    WindowsCase{"Windows 10 in mask 32", true, 10, 0, 19045, 32, true},
                    WindowsCase{"Windows 7 in mask 4", true, 6, 1, 7601, 4, true},
                    WindowsCase{"8.1 not in mask 4", true, 6, 3, 9600, 4, false},
                    WindowsCase{"unknown 6.4 in mask 127", true, 6, 4, 9841, 127, false}));

}  // namespace
