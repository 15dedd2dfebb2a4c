/*
 * Holds the defaults for operations that a product need not answer itself. Most are empty text, an
 * empty list or false, and the button and page colours are a complete standard set. A product
 * class overrides what differs, and virtual dispatch chooses between the two.
 */
#include "app/config/product_config_base.h"

// GetProductName is virtual, so this returns the name of the actual product and follows it when it
// changes.
std::string ProductConfigBase::GetStoreInstallFolderName() const { return GetProductName(); }
std::string ProductConfigBase::GetLegacyUninstallKeyName() const { return {}; }
std::string ProductConfigBase::GetExtraProcessesToClose() const { return {}; }
std::string ProductConfigBase::GetCompanionProductKeyName() const { return {}; }
std::string ProductConfigBase::GetThankYouUrlCompanion() const { return {}; }
std::string ProductConfigBase::GetThankYouUrlCompanionX64() const { return {}; }
std::string ProductConfigBase::GetThankYouUrlCompanionAlt() const { return {}; }
std::string ProductConfigBase::GetThankYouUrlCompanionAltX64() const { return {}; }
std::string ProductConfigBase::GetCloseActionUrl() const { return {}; }
bool ProductConfigBase::UseLargeLayout() const { return false; }
std::vector<ExtraOptionRow> ProductConfigBase::GetExtraOptions() const { return {}; }

ButtonColors ProductConfigBase::GetButtonColors() const {
  constexpr ColorRef kOrange = RgbColor(241, 143, 4);
  constexpr ColorRef kWhite = RgbColor(255, 255, 255);
  return ButtonColors{
      {kOrange, kWhite, kWhite, RgbColor(215, 215, 215)},
      {kOrange, kOrange, kOrange, kOrange},
      {RgbColor(255, 237, 199), kOrange, kOrange, RgbColor(215, 0, 215)},
  };
}

// Stored as 0x00BBGGRR: the first colour, (25, 140, 229), becomes 0x00E58C19.
PageColors ProductConfigBase::GetPageColors() const {
  return {RgbColor(25, 140, 229), RgbColor(191, 191, 191), RgbColor(55, 55, 55), RgbColor(55, 55, 55)};
}
