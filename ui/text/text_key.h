#pragma once
// Numbers of the user-visible texts. Every page, control and message box asks
// for its texts by these numbers; each language table holds a translation per
// number (see ui/text/tables/).
//
// The names describe where a text is used; the English wording is in
// tables/en.txt. Keys 53 and 81 contain "XXX", which the caller replaces by a
// number of seconds (ReplaceEvery in ui/text/placeholder.h).
using TextKey = int;

// Texts are numbered 0 .. kTextKeyCount - 1.
constexpr TextKey kTextKeyCount = 93;

namespace text_key {
constexpr TextKey kClickToInstall = 0;
constexpr TextKey kCustom = 1;
constexpr TextKey kAccept = 2;
constexpr TextKey kLicenseAgreement = 3;
constexpr TextKey kDesktopShortcut = 4;
constexpr TextKey kStartMenuShortcut = 5;
constexpr TextKey kAutoRunOnStartup = 6;
constexpr TextKey kJoin = 7;
constexpr TextKey kImprovementProgram = 8;
constexpr TextKey kStartProduct = 9;
constexpr TextKey kConfirmQuitInstall = 10;
constexpr TextKey kOk = 11;
constexpr TextKey kCancel = 12;
constexpr TextKey kProductRunning = 13;
constexpr TextKey kTryAgain = 14;
constexpr TextKey kForceClose = 15;
constexpr TextKey kQuickLaunchIcon = 16;
constexpr TextKey kSelectFolder = 17;
constexpr TextKey kWhatsNew = 18;
constexpr TextKey kYes = 19;
constexpr TextKey kNo = 20;
constexpr TextKey kInstalling = 21;
constexpr TextKey kAbort = 22;
constexpr TextKey kConfirmUninstall = 23;
constexpr TextKey kUninstall = 24;
constexpr TextKey kKeepConfigurations = 25;
constexpr TextKey kUninstalling = 26;
constexpr TextKey kUninstallComplete = 27;
constexpr TextKey kFinish = 28;
constexpr TextKey kRemoveConfiguration = 29;
constexpr TextKey kConfirmRemoveProduct = 30;
constexpr TextKey kWindowsXpUnsupported = 31;
constexpr TextKey kWindowsVistaUnsupported = 32;
constexpr TextKey kSystemUnsupported = 33;
constexpr TextKey kInvalidInstallPath = 34;
constexpr TextKey kNotEnoughSpace = 35;
constexpr TextKey kNeeds64BitSystem = 36;
constexpr TextKey kWorksOn64BitOnly = 37;
constexpr TextKey kUninstallShortcut = 38;
constexpr TextKey kUninstallApplication = 39;
constexpr TextKey kApplication = 40;
constexpr TextKey kOnline = 41;
constexpr TextKey kHomepage = 42;
constexpr TextKey kRestartRequired = 43;
constexpr TextKey kRestartNow = 44;
constexpr TextKey kDownloadFailed = 45;
constexpr TextKey kInstallerOutOfDate = 46;
constexpr TextKey kDownloading = 47;
constexpr TextKey kCheckingData = 48;
constexpr TextKey kGatheringInfo = 49;
constexpr TextKey kProductOnline = 50;
constexpr TextKey kUninstallProduct = 51;
constexpr TextKey kLaunch = 52;
constexpr TextKey kAutoStartCountdown = 53;
constexpr TextKey kDownloadingSetupFile = 54;
constexpr TextKey kStartAfterInstall = 55;
constexpr TextKey kOfficial = 56;
constexpr TextKey kBuyNow = 57;
constexpr TextKey kContinue = 58;
constexpr TextKey kRemove = 59;
constexpr TextKey kMoreInfo = 60;
constexpr TextKey kSurveyQuestion = 61;
// Uninstall survey reasons; reported in English whatever the language.
constexpr TextKey kSurveyReasonFirst = 62;
constexpr TextKey kSurveyReasonLast = 70;
constexpr TextKey kOfferTesmar = 71;
constexpr TextKey kOfferCarrowind = 72;
constexpr TextKey kUserGuide = 73;
constexpr TextKey kHardwareAcceleration = 74;
constexpr TextKey kUninstallDetectedRunning = 75;
constexpr TextKey kUninstallCloseInstances = 76;
constexpr TextKey kDetectedRunning = 77;
constexpr TextKey kCloseInstances = 78;
constexpr TextKey kUninstallSucceeded = 79;
constexpr TextKey kUninstallFailed = 80;
constexpr TextKey kSecondsLeft = 81;
constexpr TextKey kThanksForUsing = 82;
constexpr TextKey kMoreApps = 83;
constexpr TextKey kAppPitchFirst = 84;
constexpr TextKey kAppPitchLast = 88;
constexpr TextKey kUacExplanation = 89;
constexpr TextKey kUacSafety = 90;
constexpr TextKey kUacContinueQuestion = 91;
constexpr TextKey kConfirmCancelProcess = 92;
}  // namespace text_key
