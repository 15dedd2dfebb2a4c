#pragma once
// The product's Uninstall entry input both registration suites start from:
// this product's names, the 64-bit build of platform class 1, the folder
// C:\Apps\X and the version text of this build.
#include "app/register/uninstall_entry.h"

inline UninstallEntryInput ThisProductEntryInput() {
  UninstallEntryInput input;
  input.install_folder = "C:\\Apps\\X";
  input.version_text = "1.0.0.2 official (21/08/2024)";
  input.is_x64_build = true;
  input.platform_class = 1;
  input.product_name = "Norvik Screen Recorder";
  input.store_install_folder_name = "Norvik Screen Recorder Store";
  input.main_exe_name = "Norvik Screen Recorder.exe";
  input.main_exe_name_x64 = "Norvik Screen Recorder64.exe";
  input.help_domain = "www.norvik-ai.com";
  return input;
}
