#pragma once
// norvik-package: makes a local package, the file the setup program installs
// in-process when its run options name one: the product's files (a folder,
// packed as one 7z archive), its uninstaller and the default folder name
// below Program Files, in the package layout of app/package/package_layout.h.
//
// Single-threaded command-line code.
#include <iosfwd>
#include <string>
#include <vector>

struct PackageToolOptions {
  std::wstring folder;       // the product's files
  std::wstring uninstaller;  // written out as "uninstall.exe" at installation
  std::string folder_name;   // default: company folder \ install folder name of the product
  std::wstring output;
  bool show_help = false;
};

// Exit codes.
constexpr int kPackageToolOk = 0;
constexpr int kPackageToolFailed = 1;    // the inputs could not be read or the package not written
constexpr int kPackageToolBadUsage = 2;  // the arguments are wrong

// Parses the arguments after the program name:
//   --folder DIR --uninstaller FILE [--folder-name NAME] --output FILE | --help
// Paths and the name are taken in the system's narrow encoding. False with a
// message for unusable arguments (a missing value, an unknown or repeated
// argument, a folder name the setup program would refuse).
bool ParsePackageToolArguments(const std::vector<std::string>& args, PackageToolOptions* options,
                               std::string* error);

// The whole tool; `out` receives the summary, `err` the messages. Returns the
// exit code.
int RunPackageTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
