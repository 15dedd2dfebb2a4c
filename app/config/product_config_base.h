#pragma once
// Defaults shared by every product: empty optional texts, the classic window
// layout and the standard colours. Everything that names the product is left
// to the product class.
//
// Threads: stateless; any thread.
#include "app/config/product_config.h"

class ProductConfigBase : public IProductConfig {
 public:
  // The store edition installs into a folder named after the product.
  std::string GetStoreInstallFolderName() const override;
  std::string GetLegacyUninstallKeyName() const override;
  std::string GetExtraProcessesToClose() const override;
  std::string GetCompanionProductKeyName() const override;
  std::string GetThankYouUrlCompanion() const override;
  std::string GetThankYouUrlCompanionX64() const override;
  std::string GetThankYouUrlCompanionAlt() const override;
  std::string GetThankYouUrlCompanionAltX64() const override;
  std::string GetCloseActionUrl() const override;
  bool UseLargeLayout() const override;
  std::vector<ExtraOptionRow> GetExtraOptions() const override;
  ButtonColors GetButtonColors() const override;
  PageColors GetPageColors() const override;
};
