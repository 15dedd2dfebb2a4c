// The product configuration of Norvik Screen Recorder, as every part of the
// program reads it through the accessor layer. Host names come from the
// deployment; the paths and queries are the product's own.
#include <gtest/gtest.h>

#include <string>

#include "app/config/deployment.h"
#include "app/config/norvik_screen_recorder_product_config.h"
#include "app/config/product_config_access.h"

namespace {

// Fixes the values that the product configuration hands out, and the defaults a product inherits
// when it does not override them. The text values go through one table of accessor pointers and
// expected strings, with host names taken from the current deployment so that the table holds for
// whichever deployment is built in. Numbers, colours and page variants have tests of their own. A
// minimal product class then exposes what ProductConfigBase supplies by itself, and the last test
// ties the shared accessor object to the real product class.
struct TextCase {
  const char* operation;
  // A plain function pointer is enough because the accessors in the table take no arguments and
  // return their text by value.
  std::string (*accessor)();
  std::string expected;
};

// Both helpers return references into the deployment, so the object behind CurrentDeployment() has
// to outlive the expression that uses them.
const std::string& Site() { return CurrentDeployment().site_base_url; }
const std::string& ThankYouSite() { return CurrentDeployment().thank_you_base_url; }

// Unlike the two main thank-you pages in the table, the alternative pages carry no
// "downloadmode=1". The x64 text differs from this one only by "platform=x64", placed before the
// "ad" value; the comparison is exact, so the order of the query values counts.
const char* const kThankYouAlt = "/thankyou.htm?s=norvik_screen_recorder&ad=norvik_screen_recorder_client_thankyou&v=";
const char* const kThankYouAltX64 =
    "/thankyou.htm?s=norvik_screen_recorder&platform=x64&ad=norvik_screen_recorder_client_thankyou&v=";

class ProductTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(ProductTextTest, AccessorReturnsTheProductValue) {
  // The label is streamed because neither a function address nor the expected text says which
  // accessor a failing row belongs to.
  EXPECT_EQ(GetParam().accessor(), GetParam().expected) << GetParam().operation;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ProductTextTest,
    testing::Values(
        TextCase{"0 company", GetCompanyName, "NorvikAI"},
        TextCase{"1 product name", GetProductName, "Norvik Screen Recorder"},
        TextCase{"2 product title", GetProductTitle, "Norvik Screen Recorder"},
        TextCase{"3 install folder", GetInstallFolderName, "Norvik Screen Recorder"},
        TextCase{"4 doc folder", GetDocFolderName, "Norvik Screen Recorder"},
        TextCase{"5 store folder", GetStoreInstallFolderName, "Norvik Screen Recorder"},
        TextCase{"6 product id", GetProductId, "105"},
        TextCase{"7 product id x64", GetProductIdX64, "105"},
        TextCase{"8 legacy key", GetLegacyUninstallKeyName, ""},
        TextCase{"9 main exe", GetMainExeName, "Norvik Screen Recorder.exe"},
        TextCase{"10 main exe x64", GetMainExeNameX64, "Norvik Screen Recorder64.exe"},
        TextCase{"15 product key", GetProductKey, "norvik_screen_recorder"},
        TextCase{"16 web domain", GetWebDomain, CurrentDeployment().web_domain},
        TextCase{"18 display domain", GetDisplayDomain, CurrentDeployment().web_domain},
        TextCase{"19 privacy", GetPrivacyUrl,
                 Site() + "/privacy.htm?s=norvik_screen_recorder&ad=norvik_screen_recorder_client&v="},
        TextCase{"20 terms", GetTermsUrl,
                 Site() + "/terms-of-use.htm?s=norvik_screen_recorder&ad=norvik_screen_recorder_client&v="},
        TextCase{"21 home", GetHomeUrl, Site() + "/?s=norvik_screen_recorder&v="},
        TextCase{"22 help domain", GetHelpDomain, CurrentDeployment().web_domain},
        TextCase{"23 companion key", GetCompanionProductKeyName, ""},
        TextCase{"24 thank you", GetThankYouUrl,
                 ThankYouSite() +
                     "/thankyou.htm?s=norvik_screen_recorder&ad=norvik_screen_recorder_client_thankyou"
                     "&downloadmode=1&v="},
        TextCase{"25 thank you x64", GetThankYouUrlX64,
                 ThankYouSite() +
                     "/thankyou.htm?s=norvik_screen_recorder&platform=x64"
                     "&ad=norvik_screen_recorder_client_thankyou&downloadmode=1&v="},
        TextCase{"28 thank you alt", GetThankYouUrlAlt, ThankYouSite() + kThankYouAlt},
        TextCase{"29 thank you alt x64", GetThankYouUrlAltX64, ThankYouSite() + kThankYouAltX64},
        TextCase{"34 close action", GetCloseActionUrl, ""}));

// Every variant of the thank-you page that this product does not distinguish
// must be exactly the alternative page of the same build.
TEST(ProductConfigTest, ThankYouVariantsAreTheAlternativePages) {
  const std::string alt = GetThankYouUrlAlt();
  const std::string alt_x64 = GetThankYouUrlAltX64();
  EXPECT_EQ(GetThankYouUrlCompanion(), alt);
  EXPECT_EQ(GetThankYouUrlCompanionX64(), alt_x64);
  EXPECT_EQ(GetThankYouUrlAuto(), alt);
  EXPECT_EQ(GetThankYouUrlAutoX64(), alt_x64);
  EXPECT_EQ(GetThankYouUrlCompanionAlt(), alt);
  EXPECT_EQ(GetThankYouUrlCompanionAltX64(), alt_x64);
  // Without this check the equalities above would also hold if the x64 accessors returned the page
  // of the other build.
  EXPECT_NE(alt, alt_x64);
}

TEST(ProductConfigTest, NumbersAndLayout) {
  // Composite answers rest on these two numbers: mode 16 leads to platform class 1 and an x64
  // build on any Windows, and mask 255 is the one value that accepts even an unknown version bit.
  EXPECT_EQ(GetPlatformMode(), 16);
  EXPECT_EQ(GetSupportedWindowsMask(), 255);
  EXPECT_FALSE(UseLargeLayout());
  EXPECT_TRUE(GetExtraOptions().empty());
  EXPECT_TRUE(GetExtraOptions2().empty());
}

TEST(ProductConfigTest, WideAccessorsMatchTheNarrowTexts) {
  EXPECT_EQ(GetProductNameW(), L"Norvik Screen Recorder");
  EXPECT_EQ(GetCompanyNameW(), L"NorvikAI");
  EXPECT_EQ(GetMainExeNameX64W(), L"Norvik Screen Recorder64.exe");
  // Only the lengths are compared, because the host part comes from the deployment. They agree as
  // long as the address is plain ASCII, where one narrow character becomes one wide character.
  EXPECT_EQ(GetPrivacyUrlW().size(), GetPrivacyUrl().size());
}

TEST(ProductConfigTest, ButtonColorsPerState) {
  const ColorRef indigo = RgbColor(71, 71, 167);
  const ColorRef white = RgbColor(255, 255, 255);
  ButtonColors colors = GetButtonColors();
  // Each array holds one colour per button state, and the same index in the three arrays belongs
  // to the same state. At index 0 the text is indigo on a pale inner fill; at 1 and 2 it is white
  // on indigo, so text and fill have to change together to stay readable.
  EXPECT_EQ(colors.text, (std::array<ColorRef, 4>{indigo, white, white, RgbColor(215, 215, 215)}));
  // The last outer fill is the product's own choice; the base class keeps its main colour in all
  // four places.
  EXPECT_EQ(colors.outer_fill, (std::array<ColorRef, 4>{indigo, indigo, indigo, RgbColor(215, 125, 215)}));
  EXPECT_EQ(colors.inner_fill, (std::array<ColorRef, 4>{RgbColor(255, 233, 233), indigo, indigo, RgbColor(215, 0, 215)}));
}

TEST(ProductConfigTest, PageColorsAreTheBaseColors) {
  // The order of the four colours matters, since they are matched by position. The first, for
  // example, is stored as 0x00E58C19: 229 is 0xE5, 140 is 0x8C and 25 is 0x19.
  EXPECT_EQ(GetPageColors(),
            (PageColors{RgbColor(25, 140, 229), RgbColor(191, 191, 191), RgbColor(55, 55, 55), RgbColor(55, 55, 55)}));
}

TEST(ProductConfigTest, ColorReferencesAreBlueGreenRed) {
  // Red goes into the lowest byte: 0x12 + (0x34 << 8) + (0x56 << 16) gives 0x00563412, with the
  // top byte zero. This is the layout of a Windows COLORREF, so web-style 0xRRGGBB constants
  // cannot be used in its place.
  EXPECT_EQ(RgbColor(0x12, 0x34, 0x56), 0x00563412u);
}

// A product class that relies on the base for everything it may.
class MinimalProductConfig : public ProductConfigBase {
 public:
  std::string GetCompanyName() const override { return "C"; }
  // Not empty, because the default store folder is taken from the product name and the Defaults
  // test has to see it arrive there.
  std::string GetProductName() const override { return "Minimal Product"; }
  std::string GetProductTitle() const override { return {}; }
  std::string GetInstallFolderName() const override { return {}; }
  std::string GetDocFolderName() const override { return {}; }
  std::string GetProductId() const override { return {}; }
  std::string GetProductIdX64() const override { return {}; }
  std::string GetMainExeName() const override { return {}; }
  std::string GetMainExeNameX64() const override { return {}; }
  int GetPlatformMode() const override { return 0; }
  int GetSupportedWindowsMask() const override { return 0; }
  std::string GetProcessesToClose() const override { return {}; }
  std::string GetProductKey() const override { return {}; }
  std::string GetWebDomain() const override { return {}; }
  std::string GetStatsUrl() const override { return {}; }
  std::string GetDisplayDomain() const override { return {}; }
  std::string GetPrivacyUrl() const override { return {}; }
  std::string GetTermsUrl() const override { return {}; }
  std::string GetHomeUrl() const override { return {}; }
  std::string GetHelpDomain() const override { return {}; }
  std::string GetThankYouUrl() const override { return {}; }
  std::string GetThankYouUrlX64() const override { return {}; }
  // The two alternative pages have text so that Defaults can tell an empty default from a
  // fallback: the companion variants must come back as "", not as "alt" or "alt64". A product that
  // wants the alternative pages there has to override the companion accessors itself.
  std::string GetThankYouUrlAlt() const override { return "alt"; }
  std::string GetThankYouUrlAltX64() const override { return "alt64"; }
  std::string GetThankYouUrlAuto() const override { return {}; }
  std::string GetThankYouUrlAutoX64() const override { return {}; }
  std::vector<ExtraOptionRow> GetExtraOptions2() const override { return {}; }
};

TEST(ProductConfigBaseTest, Defaults) {
  MinimalProductConfig config;
  // The store folder is the one default here that is derived from another value; the remaining
  // ones are empty or false.
  EXPECT_EQ(config.GetStoreInstallFolderName(), "Minimal Product");
  EXPECT_EQ(config.GetLegacyUninstallKeyName(), "");
  EXPECT_EQ(config.GetExtraProcessesToClose(), "");
  EXPECT_EQ(config.GetCompanionProductKeyName(), "");
  EXPECT_EQ(config.GetThankYouUrlCompanion(), "");
  EXPECT_EQ(config.GetThankYouUrlCompanionX64(), "");
  EXPECT_EQ(config.GetThankYouUrlCompanionAlt(), "");
  EXPECT_EQ(config.GetThankYouUrlCompanionAltX64(), "");
  EXPECT_EQ(config.GetCloseActionUrl(), "");
  EXPECT_FALSE(config.UseLargeLayout());
  EXPECT_TRUE(config.GetExtraOptions().empty());
}

TEST(ProductConfigBaseTest, BaseButtonColors) {
  MinimalProductConfig config;
  const ColorRef orange = RgbColor(241, 143, 4);
  const ColorRef white = RgbColor(255, 255, 255);
  ButtonColors colors = config.GetButtonColors();
  EXPECT_EQ(colors.text, (std::array<ColorRef, 4>{orange, white, white, RgbColor(215, 215, 215)}));
  EXPECT_EQ(colors.outer_fill, (std::array<ColorRef, 4>{orange, orange, orange, orange}));
  EXPECT_EQ(colors.inner_fill, (std::array<ColorRef, 4>{RgbColor(255, 237, 199), orange, orange, RgbColor(215, 0, 215)}));
}

TEST(ProductConfigAccessTest, SingleInstance) {
  EXPECT_EQ(&GetProductConfig(), &GetProductConfig());
  // The pointer form of dynamic_cast gives null for another class instead of throwing, so a wrong
  // product shows up as a failed expectation.
  EXPECT_NE(dynamic_cast<const NorvikScreenRecorderProductConfig*>(&GetProductConfig()), nullptr);
}

}  // namespace
