/*
 * Supplies one product's names, ids, colours and page addresses. Most values are constants, while
 * domains and addresses are put together on each call from the deployment the program is linked
 * with. Page paths pass through one of two small helpers, one for ordinary pages and one for
 * thank-you pages, which join them to the right host. The statistics address also depends on the
 * system language, which is handed to a lookup together with the deployment. Operations that this
 * class leaves out are answered by its base class.
 */
#include "app/config/norvik_screen_recorder_product_config.h"

#include "app/config/deployment.h"
#include "app/config/stats_endpoint.h"
#include "common/system/windows_facts.h"

namespace {

// Shared by the name, the title and three folder names, so a change here also moves the default
// install folder.
constexpr const char* kProductName = "Norvik Screen Recorder";

// Platform mode 16: the 64-bit build is installed on every Windows.
constexpr int kPlatformMode = 16;
// The accessor layer passes 255 through without masking it and then accepts a version whatever its
// bit. A smaller value would be tested bit by bit instead.
constexpr int kEveryWindowsVersion = 255;

// The argument must begin with "/", because the base ends right after the host.
std::string OnSite(const char* path_and_query) { return CurrentDeployment().site_base_url + path_and_query; }
// Thank-you pages have a base of their own in the deployment, as their address carries the user
// token. Sending them through OnSite would tie them to the ordinary site's host and scheme.
std::string OnThankYouSite(const char* path_and_query) {
  return CurrentDeployment().thank_you_base_url + path_and_query;
}

}  // namespace

// Because this is not empty, the default install folder is "Norvik Screen Recorder" inside
// "NorvikAI". Empty text would drop the outer folder.
std::string NorvikScreenRecorderProductConfig::GetCompanyName() const { return "NorvikAI"; }
std::string NorvikScreenRecorderProductConfig::GetProductName() const { return kProductName; }
std::string NorvikScreenRecorderProductConfig::GetProductTitle() const { return kProductName; }
std::string NorvikScreenRecorderProductConfig::GetInstallFolderName() const { return kProductName; }
std::string NorvikScreenRecorderProductConfig::GetDocFolderName() const { return kProductName; }
std::string NorvikScreenRecorderProductConfig::GetStoreInstallFolderName() const { return kProductName; }
std::string NorvikScreenRecorderProductConfig::GetProductId() const { return "105"; }
// Same id as the other build, so the id alone cannot tell the two apart.
std::string NorvikScreenRecorderProductConfig::GetProductIdX64() const { return "105"; }
std::string NorvikScreenRecorderProductConfig::GetMainExeName() const { return "Norvik Screen Recorder.exe"; }
std::string NorvikScreenRecorderProductConfig::GetMainExeNameX64() const { return "Norvik Screen Recorder64.exe"; }
int NorvikScreenRecorderProductConfig::GetPlatformMode() const { return kPlatformMode; }
int NorvikScreenRecorderProductConfig::GetSupportedWindowsMask() const { return kEveryWindowsVersion; }

// The list is split at commas without trimming, so a space after a comma would become part of the
// next name. The first two entries repeat the two main executable names by hand and must change
// together with them.
std::string NorvikScreenRecorderProductConfig::GetProcessesToClose() const {
  return "Norvik Screen Recorder.exe,Norvik Screen Recorder64.exe,DuviVidude.exe";
}

std::string NorvikScreenRecorderProductConfig::GetProductKey() const { return "norvik_screen_recorder"; }
std::string NorvikScreenRecorderProductConfig::GetWebDomain() const { return CurrentDeployment().web_domain; }

std::string NorvikScreenRecorderProductConfig::GetStatsUrl() const {
  return StatsUrlForLanguage(SystemDefaultLangId(), CurrentDeployment());
}

std::string NorvikScreenRecorderProductConfig::GetDisplayDomain() const { return CurrentDeployment().web_domain; }

// The address ends in an open "v=", so text appended to it becomes that parameter's value. A new
// parameter has to go before it.
std::string NorvikScreenRecorderProductConfig::GetPrivacyUrl() const {
  return OnSite("/privacy.htm?s=norvik_screen_recorder&ad=norvik_screen_recorder_client&v=");
}

std::string NorvikScreenRecorderProductConfig::GetTermsUrl() const {
  return OnSite("/terms-of-use.htm?s=norvik_screen_recorder&ad=norvik_screen_recorder_client&v=");
}

std::string NorvikScreenRecorderProductConfig::GetHomeUrl() const { return OnSite("/?s=norvik_screen_recorder&v="); }
std::string NorvikScreenRecorderProductConfig::GetHelpDomain() const { return CurrentDeployment().web_domain; }

std::string NorvikScreenRecorderProductConfig::GetThankYouUrl() const {
  return OnThankYouSite(
      "/thankyou.htm?s=norvik_screen_recorder&ad=norvik_screen_recorder_client_thankyou&downloadmode=1&v=");
}

// Differs from the ordinary page only by "platform=x64".
std::string NorvikScreenRecorderProductConfig::GetThankYouUrlX64() const {
  return OnThankYouSite(
      "/thankyou.htm?s=norvik_screen_recorder&platform=x64&ad=norvik_screen_recorder_client_thankyou"
      "&downloadmode=1&v=");
}

// The alternative page is the same address without "downloadmode=1".
std::string NorvikScreenRecorderProductConfig::GetThankYouUrlAlt() const {
  return OnThankYouSite("/thankyou.htm?s=norvik_screen_recorder&ad=norvik_screen_recorder_client_thankyou&v=");
}

std::string NorvikScreenRecorderProductConfig::GetThankYouUrlAltX64() const {
  return OnThankYouSite(
      "/thankyou.htm?s=norvik_screen_recorder&platform=x64&ad=norvik_screen_recorder_client_thankyou&v=");
}

// The companion, automatic-run and companion-alternative pages are all the
// alternative page of the same build.
std::string NorvikScreenRecorderProductConfig::GetThankYouUrlCompanion() const { return GetThankYouUrlAlt(); }
std::string NorvikScreenRecorderProductConfig::GetThankYouUrlCompanionX64() const { return GetThankYouUrlAltX64(); }
std::string NorvikScreenRecorderProductConfig::GetThankYouUrlAuto() const { return GetThankYouUrlAlt(); }
std::string NorvikScreenRecorderProductConfig::GetThankYouUrlAutoX64() const { return GetThankYouUrlAltX64(); }
std::string NorvikScreenRecorderProductConfig::GetThankYouUrlCompanionAlt() const { return GetThankYouUrlAlt(); }
std::string NorvikScreenRecorderProductConfig::GetThankYouUrlCompanionAltX64() const {
  return GetThankYouUrlAltX64();
}

// Extra option rows belong to the large layout, so with it off both lists below are empty.
bool NorvikScreenRecorderProductConfig::UseLargeLayout() const { return false; }
std::vector<ExtraOptionRow> NorvikScreenRecorderProductConfig::GetExtraOptions() const { return {}; }
std::vector<ExtraOptionRow> NorvikScreenRecorderProductConfig::GetExtraOptions2() const { return {}; }

// Each row runs Normal, Hover, Pressed, Disabled, and the rows are text, outer fill and inner
// fill. Normal shows indigo text on a pale fill with a 2-pixel indigo edge; Hover and Pressed show
// white text on solid indigo. RgbColor puts red in the low byte, so indigo (71, 71, 167) is stored
// as 0x00A74747.
ButtonColors NorvikScreenRecorderProductConfig::GetButtonColors() const {
  constexpr ColorRef kIndigo = RgbColor(71, 71, 167);
  constexpr ColorRef kWhite = RgbColor(255, 255, 255);
  return ButtonColors{
      {kIndigo, kWhite, kWhite, RgbColor(215, 215, 215)},
      {kIndigo, kIndigo, kIndigo, RgbColor(215, 125, 215)},
      {RgbColor(255, 233, 233), kIndigo, kIndigo, RgbColor(215, 0, 215)},
  };
}
