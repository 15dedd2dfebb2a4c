#pragma once
// Writes a local package file (layout in package_layout.h) from its parts:
//
//   bytes 0-31    the text "Norvik local package" padded with zeros
//   bytes 32-39   offset of the header
//   then          the uninstaller, the archive, and the 4096-byte header last
//
// The setup program only ever reads packages; the writer serves the
// norvik-package tool and the tests.
//
// Threads: any thread; nothing is kept between calls.
#include <string>

struct PackageSources {
  std::wstring uninstaller_path;     // the product's uninstaller, written out as "uninstall.exe"
  std::wstring archive_path;         // a 7z archive of the product's files
  std::string default_folder_name;   // below Program Files, e.g. "NorvikAI\\Norvik Screen Recorder"
};

// Empty when `name` fits a header and the setup program would use it (see
// IsUsableDefaultFolderName); otherwise the reason, for the tool's message.
std::string DefaultFolderNameProblem(const std::string& name);

// Writes the package to `output` (replaced when it exists). False with a
// message when a part is missing or unreadable, the uninstaller is 4 GiB or
// larger, the folder name is unusable, or the output cannot be written; a
// partly written output is removed.
bool WritePackage(const PackageSources& sources, const std::wstring& output, std::string* error);
