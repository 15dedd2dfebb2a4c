#pragma once
// The product configuration: everything that names or locates the product
// (names, executables, folders, web pages, statistics endpoint, colours,
// supported Windows versions, processes to close). The program is built once
// per product; exactly one configuration object exists per process and is
// reached through GetProductConfig() (app/config/product_config_access.h).
//
// Text results are narrow text in the ANSI code page; the accessor layer
// converts to wide text where callers need it.
//
// Threads: the configuration objects hold no state; every operation may be
// called from any thread at any time.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A Windows colour reference, 0x00BBGGRR.
using ColorRef = uint32_t;

constexpr ColorRef RgbColor(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<ColorRef>(red) | (static_cast<ColorRef>(green) << 8) | (static_cast<ColorRef>(blue) << 16);
}

// The big Install button: one colour per control state, in the state order
// Normal, Hover, Pressed, Disabled. The inner fill is drawn inset by 2 pixels
// inside the outer fill.
struct ButtonColors {
  std::array<ColorRef, 4> text;
  std::array<ColorRef, 4> outer_fill;
  std::array<ColorRef, 4> inner_fill;
};

// Page texts and lines; index 0 is page colour 1 (the blue accent).
using PageColors = std::array<ColorRef, 4>;

// One check-box row of the large window layout.
struct ExtraOptionRow {
  std::string key;    // the option name passed on when the row is checked
  std::string label;  // the row's text
  bool checked = false;
};

// The forty product operations, in slot order.
class IProductConfig {
 public:
  virtual ~IProductConfig() = default;

  virtual std::string GetCompanyName() const = 0;                 // 0
  virtual std::string GetProductName() const = 0;                 // 1
  virtual std::string GetProductTitle() const = 0;                // 2
  virtual std::string GetInstallFolderName() const = 0;           // 3
  virtual std::string GetDocFolderName() const = 0;               // 4
  virtual std::string GetStoreInstallFolderName() const = 0;      // 5
  virtual std::string GetProductId() const = 0;                   // 6
  virtual std::string GetProductIdX64() const = 0;                // 7
  virtual std::string GetLegacyUninstallKeyName() const = 0;      // 8
  virtual std::string GetMainExeName() const = 0;                 // 9
  virtual std::string GetMainExeNameX64() const = 0;              // 10
  virtual int GetPlatformMode() const = 0;                        // 11
  virtual int GetSupportedWindowsMask() const = 0;                // 12
  virtual std::string GetProcessesToClose() const = 0;            // 13
  virtual std::string GetExtraProcessesToClose() const = 0;       // 14
  virtual std::string GetProductKey() const = 0;                  // 15
  virtual std::string GetWebDomain() const = 0;                   // 16
  virtual std::string GetStatsUrl() const = 0;                    // 17
  virtual std::string GetDisplayDomain() const = 0;               // 18
  virtual std::string GetPrivacyUrl() const = 0;                  // 19
  virtual std::string GetTermsUrl() const = 0;                    // 20
  virtual std::string GetHomeUrl() const = 0;                     // 21
  virtual std::string GetHelpDomain() const = 0;                  // 22
  virtual std::string GetCompanionProductKeyName() const = 0;     // 23
  virtual std::string GetThankYouUrl() const = 0;                 // 24
  virtual std::string GetThankYouUrlX64() const = 0;              // 25
  virtual std::string GetThankYouUrlCompanion() const = 0;        // 26
  virtual std::string GetThankYouUrlCompanionX64() const = 0;     // 27
  virtual std::string GetThankYouUrlAlt() const = 0;              // 28
  virtual std::string GetThankYouUrlAltX64() const = 0;           // 29
  virtual std::string GetThankYouUrlAuto() const = 0;             // 30
  virtual std::string GetThankYouUrlAutoX64() const = 0;          // 31
  virtual std::string GetThankYouUrlCompanionAlt() const = 0;     // 32
  virtual std::string GetThankYouUrlCompanionAltX64() const = 0;  // 33
  virtual std::string GetCloseActionUrl() const = 0;              // 34
  virtual bool UseLargeLayout() const = 0;                        // 35
  virtual std::vector<ExtraOptionRow> GetExtraOptions() const = 0;   // 36
  virtual std::vector<ExtraOptionRow> GetExtraOptions2() const = 0;  // 37
  virtual ButtonColors GetButtonColors() const = 0;               // 38
  virtual PageColors GetPageColors() const = 0;                   // 39
};
