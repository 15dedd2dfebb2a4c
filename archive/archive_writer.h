#pragma once
// Makes 7z archives with the same in-process 7-Zip as the archive driver:
// for the package tool and for tests (the setup program never writes one).
// Threads: as the driver, one 7-Zip command at a time in the process.
#include <string>

// Makes a 7z archive of everything inside `folder` (paths relative to it),
// optionally encrypted, headers included, with `password`. An existing
// archive file is replaced. On failure returns false with a reason in
// `error_text` (may be null).
bool CreateArchiveFromFolder(const std::wstring& folder, const std::wstring& archive,
                             const std::wstring* password, std::string* error_text);
