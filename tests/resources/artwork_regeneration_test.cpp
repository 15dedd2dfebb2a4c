// The committed artwork is exactly what the generator draws: regenerate it
// into a scratch folder and compare every file byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "resources/artwork/generator/artwork.h"
#include "resources/artwork/generator/raster/det_math.h"
#include "tests/resources/picture_files.h"

namespace {

const std::filesystem::path kArtwork = NORVIK_ARTWORK_DIR;

class ArtworkRegeneration : public ::testing::Test {
 protected:
  // A folder per build tree and test: ctest may run the cases of several
  // builds at the same time.
  void SetUp() override {
    folder_ = std::filesystem::path(NORVIK_ARTWORK_SCRATCH) /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::filesystem::path folder_;
};

TEST_F(ArtworkRegeneration, MatchesTheCommittedFilesByteForByte) {
  std::string error;
  ASSERT_TRUE(artwork::WriteArtwork(folder_.string(), &error)) << error;
  int compared = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) {
    if (!entry.is_regular_file()) continue;
    const std::filesystem::path relative = std::filesystem::relative(entry.path(), folder_);
    const std::filesystem::path committed = kArtwork / relative;
    ASSERT_TRUE(std::filesystem::exists(committed)) << relative << " is not committed";
    EXPECT_TRUE(artwork_test::ReadAll(entry.path()) == artwork_test::ReadAll(committed))
        << relative << " differs from the committed copy: regenerate the artwork and review it";
    ++compared;
  }
  // 49 bitmaps, 2 icon groups and the resource script.
  EXPECT_EQ(compared, static_cast<int>(artwork::Bitmaps().size() + artwork::Icons().size() + 1));
}

TEST_F(ArtworkRegeneration, ReportsAnOutputFolderItCannotCreate) {
  std::filesystem::create_directories(folder_);
  const std::filesystem::path blocker = folder_ / "file";
  { std::ofstream(blocker) << "x"; }
  std::string error;
  EXPECT_FALSE(artwork::WriteArtwork((blocker / "out").string(), &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

// The generator's own sine, exponential and arc tangent stand in for the C
// library's so that output does not depend on it; they must agree with it.
TEST(DeterministicMath, AgreesWithTheCLibrary) {
  for (double x = -20.0; x <= 20.0; x += 0.173) {
    EXPECT_NEAR(artwork::DetSin(x), std::sin(x), 1e-12) << x;
    EXPECT_NEAR(artwork::DetCos(x), std::cos(x), 1e-12) << x;
    EXPECT_NEAR(artwork::DetExp(x / 2.0), std::exp(x / 2.0), 1e-12 * std::exp(x / 2.0)) << x;
  }
  const double points[][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {-3, 2}, {2, -7}, {-0.5, -0.25}, {1e-9, -1}};
  for (const auto& p : points) {
    EXPECT_NEAR(artwork::DetAtan2(p[0], p[1]), std::atan2(p[0], p[1]), 1e-12) << p[0] << "," << p[1];
  }
  EXPECT_EQ(artwork::DetAtan2(0.0, 0.0), 0.0);
}

}  // namespace
