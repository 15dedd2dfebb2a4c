// No registry outside Windows: nothing is ever registered, so no location is
// found and the option bits stay as they are.
#include "app/system/install_registry.h"

std::string ReadInstallLocation(const std::string&) { return {}; }

void ReadCfgFlag(const std::string&, int&) {}
