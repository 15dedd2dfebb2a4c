/*
 * Declares the overrides that turn the general product interface into one concrete product. The
 * accessor layer creates a single const object of this class and hands it out as the interface, so
 * calls arrive here by virtual dispatch. What is not overridden, such as the page colours or the
 * legacy uninstall key name, comes from the base class.
 */
#pragma once
// The values of Norvik Screen Recorder. Host names come from the deployment
// this program was linked with (app/config/deployment.h).
//
// Threads: stateless; any thread.
#include "app/config/product_config_base.h"

// There are no data members, so creating the object does not touch the deployment; that record is
// first read when a domain or address is asked for.
class NorvikScreenRecorderProductConfig : public ProductConfigBase {
 public:
  std::string GetCompanyName() const override;
  std::string GetProductName() const override;
  std::string GetProductTitle() const override;
  std::string GetInstallFolderName() const override;
  std::string GetDocFolderName() const override;
  // The base default returns the product name, which is the same text for this product.
  std::string GetStoreInstallFolderName() const override;
  std::string GetProductId() const override;
  std::string GetProductIdX64() const override;
  std::string GetMainExeName() const override;
  std::string GetMainExeNameX64() const override;
  int GetPlatformMode() const override;
  int GetSupportedWindowsMask() const override;
  std::string GetProcessesToClose() const override;
  std::string GetProductKey() const override;
  std::string GetWebDomain() const override;
  // Reads the system default language on every call.
  std::string GetStatsUrl() const override;
  std::string GetDisplayDomain() const override;
  std::string GetPrivacyUrl() const override;
  std::string GetTermsUrl() const override;
  std::string GetHomeUrl() const override;
  std::string GetHelpDomain() const override;
  std::string GetThankYouUrl() const override;
  std::string GetThankYouUrlX64() const override;
  // The base class answers the companion pages with empty text; the overrides here give them a
  // real address.
  std::string GetThankYouUrlCompanion() const override;
  std::string GetThankYouUrlCompanionX64() const override;
  std::string GetThankYouUrlAlt() const override;
  std::string GetThankYouUrlAltX64() const override;
  std::string GetThankYouUrlAuto() const override;
  std::string GetThankYouUrlAutoX64() const override;
  std::string GetThankYouUrlCompanionAlt() const override;
  std::string GetThankYouUrlCompanionAltX64() const override;
  bool UseLargeLayout() const override;
  std::vector<ExtraOptionRow> GetExtraOptions() const override;
  std::vector<ExtraOptionRow> GetExtraOptions2() const override;
  ButtonColors GetButtonColors() const override;
};
