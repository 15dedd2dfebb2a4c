#pragma once
// norvik-package: makes a local package, the file the setup program installs
// in-process when its run options name one: the product's files (a folder,
// packed as one 7z archive), its uninstaller and the default folder name
// below Program Files, in the package layout of package/package_layout.h.
//
// Single-threaded command-line code.
#include <iosfwd>
#include <string>
#include <vector>

// The folder below Program Files that a package names when --folder-name is
// not given: the product's company folder and install folder. The tool is
// the maker's and knows the product by this name alone; a test keeps it equal
// to the setup program's product configuration.
constexpr char kDefaultPackageFolderName[] = "NorvikAI\\Norvik Screen Recorder";

struct PackageToolOptions {
  std::wstring folder;       // the product's files
  std::wstring uninstaller;  // written out as "uninstall.exe" at installation
  std::string folder_name;   // default: kDefaultPackageFolderName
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
