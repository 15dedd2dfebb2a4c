// The committed skin pictures as the setup program receives them: every id
// of the skin with its size and depth, the resource script that compiles
// them in, and the properties the window relies on when it combines them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "resources/artwork/generator/artwork.h"
#include "tests/resources/picture_files.h"

namespace {

using artwork_test::BmpFile;
using artwork_test::ReadBmp;
using artwork_test::ReadIco;

const std::filesystem::path kArtwork = NORVIK_ARTWORK_DIR;

struct SkinBitmap {
  int id;
  int width;
  int height;
  int bits;
};

// The skin's bitmap set, written out here independently of the generator.
const SkinBitmap kSkin[] = {
    {132, 311, 311, 24}, {133, 255, 255, 24}, {135, 622, 1, 24},   {138, 197, 44, 24},  {139, 197, 44, 24},
    {140, 17, 21, 24},   {142, 17, 21, 24},   {143, 17, 21, 24},   {144, 17, 21, 24},   {146, 17, 21, 24},
    {147, 17, 21, 24},   {148, 17, 21, 24},   {149, 17, 21, 24},   {150, 17, 21, 24},   {151, 17, 21, 24},
    {153, 622, 1, 24},   {154, 342, 228, 24}, {155, 602, 10, 24},  {156, 602, 10, 24},  {157, 14, 14, 24},
    {158, 14, 14, 24},   {159, 14, 14, 24},   {160, 14, 14, 24},   {161, 100, 32, 24},  {162, 100, 32, 24},
    {163, 100, 32, 24},  {165, 14, 7, 24},    {166, 14, 7, 24},    {167, 14, 7, 24},    {168, 14, 7, 24},
    {169, 26, 26, 32},   {170, 26, 26, 32},   {171, 26, 26, 32},   {174, 100, 32, 24},  {175, 30, 30, 24},
    {176, 100, 32, 24},  {177, 100, 32, 24},  {178, 17, 21, 24},   {179, 17, 21, 24},   {180, 17, 21, 24},
    {182, 311, 311, 24}, {183, 311, 311, 24}, {184, 9, 9, 24},     {185, 622, 405, 24}, {187, 197, 44, 24},
    {188, 197, 44, 24},  {190, 311, 311, 24}, {191, 622, 405, 24}, {192, 52, 52, 24},
};

BmpFile Skin(int id) { return ReadBmp(kArtwork / artwork::BitmapFileName(id)); }

uint32_t Rgb(uint32_t rrggbb) { return rrggbb; }

class SkinBitmapFile : public ::testing::TestWithParam<SkinBitmap> {};

TEST_P(SkinBitmapFile, HasItsSizeAndDepth) {
  const SkinBitmap& want = GetParam();
  const BmpFile bmp = Skin(want.id);
  ASSERT_EQ(bmp.error, "") << want.id;
  EXPECT_EQ(bmp.width, want.width) << want.id;
  EXPECT_EQ(bmp.height, want.height) << want.id;
  EXPECT_EQ(bmp.bits_per_pixel, want.bits) << want.id;
  // 32-bit skin bitmaps are opaque pictures whose fourth byte stays zero.
  for (uint32_t pixel : bmp.pixels) {
    ASSERT_EQ(pixel >> 24, 0u) << want.id;
  }
}

INSTANTIATE_TEST_SUITE_P(Artwork, SkinBitmapFile, ::testing::ValuesIn(kSkin),
                         [](const ::testing::TestParamInfo<SkinBitmap>& info) {
                           return "Bitmap" + std::to_string(info.param.id);
                         });

TEST(SkinBitmapSet, GeneratorDrawsExactlyTheSkinIds) {
  std::set<int> skin;
  for (const SkinBitmap& b : kSkin) skin.insert(b.id);
  std::set<int> drawn;
  for (const artwork::BitmapSpec& spec : artwork::Bitmaps()) {
    EXPECT_TRUE(drawn.insert(spec.id).second) << "drawn twice: " << spec.id;
  }
  EXPECT_EQ(drawn, skin);
  std::set<std::string> committed;
  for (const auto& entry : std::filesystem::directory_iterator(kArtwork / "bitmaps")) {
    committed.insert("bitmaps/" + entry.path().filename().string());
  }
  std::set<std::string> expected;
  for (int id : skin) expected.insert(artwork::BitmapFileName(id));
  EXPECT_EQ(committed, expected) << "stale or missing files under bitmaps/";
}

TEST(SkinIcons, TenSizesWith32BitAlphaAndMatchingMask) {
  for (int id : {107, 108}) {
    const artwork_test::IcoFile ico = ReadIco(kArtwork / artwork::IconFileName(id));
    ASSERT_EQ(ico.error, "") << id;
    std::vector<int> sizes;
    for (const artwork_test::IconEntry& e : ico.entries) {
      sizes.push_back(e.size);
      EXPECT_EQ(e.bits_per_pixel, 32) << id << " at " << e.size;
      EXPECT_EQ(e.alpha_min, 0) << id << " at " << e.size << ": no transparent corner";
      EXPECT_EQ(e.alpha_max, 255) << id << " at " << e.size << ": no opaque emblem";
      EXPECT_TRUE(e.mask_matches_alpha) << id << " at " << e.size;
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 96, 128, 256})) << id;
  }
}

// The resource script names every picture once, by id, with a path the
// resource compiler resolves from resources/ (the including script's folder).
TEST(ArtworkResourceScript, ListsEveryBitmapAndIconGroupOnce) {
  std::ifstream in(kArtwork / artwork::kResourceScriptName);
  std::stringstream text;
  text << in.rdbuf();
  const std::string script = text.str();
  const std::regex line(R"re(^(\d+) (BITMAP|ICON) "([^"]+)")re");
  std::multiset<int> bitmaps;
  std::multiset<int> icons;
  std::istringstream lines(script);
  for (std::string l; std::getline(lines, l);) {
    std::smatch m;
    if (!std::regex_search(l, m, line)) continue;
    const int id = std::stoi(m[1]);
    (m[2] == "BITMAP" ? bitmaps : icons).insert(id);
    const std::string expected =
        "artwork/" + (m[2] == "BITMAP" ? artwork::BitmapFileName(id) : artwork::IconFileName(id));
    EXPECT_EQ(m[3].str(), expected);
    EXPECT_TRUE(std::filesystem::exists(kArtwork.parent_path() / m[3].str())) << m[3];
  }
  std::multiset<int> skin;
  for (const SkinBitmap& b : kSkin) skin.insert(b.id);
  EXPECT_EQ(bitmaps, skin);
  EXPECT_EQ(icons, (std::multiset<int>{107, 108}));
}

// Pairs the window shows in place of each other must be the same picture.
TEST(SkinPictures, AlternativeBadgesAreTheSamePictures) {
  EXPECT_EQ(Skin(187).pixels, Skin(138).pixels);
  EXPECT_EQ(Skin(188).pixels, Skin(139).pixels);
}

struct FlatColour {
  int id;
  int x;
  int y;
  uint32_t rgb;
};

// Colours the rest of the window is painted with where these pictures meet it.
TEST(SkinPictures, CarryTheColoursTheyAreShownWith) {
  const FlatColour cases[] = {
      {155, 0, 5, Rgb(0x4A47B5)},    {155, 601, 5, Rgb(0xFA3DC8)}, {156, 300, 5, Rgb(0xD7D7D7)},
      {163, 50, 16, Rgb(0x4A47B5)},  {176, 50, 16, Rgb(0x4A47B5)}, {162, 50, 16, Rgb(0x5D5AC1)},
      {174, 50, 16, Rgb(0x5D5AC1)},  {161, 50, 16, Rgb(0x363395)}, {177, 50, 16, Rgb(0x363395)},
      {177, 0, 0, Rgb(0xF7FBFD)},    {179, 0, 0, Rgb(0x4A47B5)},   {178, 0, 0, Rgb(0x5D5AC1)},
      {180, 0, 0, Rgb(0x363395)},    {140, 0, 0, Rgb(0xFFFFFF)},   {191, 0, 0, Rgb(0xFFFFFF)},
      {191, 621, 404, Rgb(0xFFFFFF)}, {153, 311, 0, Rgb(0xFFFFFF)}, {165, 0, 0, Rgb(0xF7FBFD)},
      {132, 0, 0, Rgb(0xFFFFFF)},    {184, 4, 4, Rgb(0x4A47B5)},
  };
  for (const FlatColour& c : cases) {
    const BmpFile bmp = Skin(c.id);
    ASSERT_EQ(bmp.error, "") << c.id;
    EXPECT_EQ(bmp.At(c.x, c.y) & 0xFFFFFF, c.rgb) << c.id << " at " << c.x << "," << c.y;
  }
}

// The finished page shows the white badge and its window buttons over the
// purple background: their backgrounds are cut from it, so no seam shows.
TEST(SkinPictures, FinishedPageCornersMatchTheBackground) {
  const BmpFile background = Skin(185);
  const struct {
    int id;
    int left;
  } corners[] = {{139, 0}, {148, 622 - 22}, {149, 622 - 42}};
  for (const auto& c : corners) {
    const BmpFile picture = Skin(c.id);
    for (int y : {0, picture.height - 1}) {
      for (int x : {0, picture.width - 1}) {
        EXPECT_EQ(picture.At(x, y), background.At(c.left + x, y)) << c.id << " at " << x << "," << y;
      }
    }
  }
}

// The download ring sweeps from 190 to 183: only the ring may differ, or the
// emblem would change inside the swept wedge.
TEST(SkinPictures, RingPicturesDifferOnlyInTheRing) {
  const BmpFile empty = Skin(190);
  const BmpFile full = Skin(183);
  int ring_pixels_differing = 0;
  for (int y = 0; y < 311; ++y) {
    for (int x = 0; x < 311; ++x) {
      const double dx = x + 0.5 - 155.5;
      const double dy = y + 0.5 - 155.5;
      const double r2 = dx * dx + dy * dy;
      const bool differs = empty.At(x, y) != full.At(x, y);
      if (r2 < 130.0 * 130.0) {
        ASSERT_FALSE(differs) << x << "," << y;
      }
      if (differs) ++ring_pixels_differing;
    }
  }
  EXPECT_GT(ring_pixels_differing, 1000);
}

// The installing page leaves pure white pixels of 132 out; the emblem's own
// whites (the record button) must survive that.
TEST(SkinPictures, EmblemKeepsItsWhitesWhenWhiteIsLeftOut) {
  const BmpFile emblem = Skin(132);
  const uint32_t centre = emblem.At(155, 155 - 12) & 0xFFFFFF;  // the record dot
  EXPECT_NE(centre, 0xFFFFFFu);
  EXPECT_GT(centre & 0xFF, 0xF0u) << "the record dot is meant to look white";
}

// Keyed copies skip pixels of exactly R 66, G 35, B 126: a picture holding
// that colour would get holes wherever a page copies it keyed.
TEST(SkinPictures, NoPictureHoldsTheCopyKeyColour) {
  for (const SkinBitmap& b : kSkin) {
    const BmpFile bmp = Skin(b.id);
    ASSERT_EQ(bmp.error, "") << b.id;
    for (uint32_t pixel : bmp.pixels) {
      ASSERT_NE(pixel & 0xFFFFFF, 0x42237Eu) << b.id;
    }
  }
}

}  // namespace
