#pragma once
// Creating a folder with every missing level above it, and deleting a folder
// with everything in it. Both work on the platform's own separator (L'\\' on
// Windows, '/' elsewhere).
//
// Threads: any thread; nothing is kept between calls.
#include <cstddef>
#include <string>

// Longest folder path MakeFolderPath accepts.
constexpr size_t kMaxFolderPathLength = 260;

// Refuses a path longer than kMaxFolderPathLength characters. Otherwise
// creates, at every separator, the prefix up to it (levels that exist or
// cannot be made are passed over), then the whole path. True when the folder
// exists afterwards.
bool MakeFolderPath(const std::wstring& path);

// Deletes every file and sub-folder below `folder` and then the folder. A
// link to a folder elsewhere (a junction or symbolic link) is removed as a
// link; what it points to is never entered. Errors of single deletions are
// passed over. False only when the folder cannot be listed (an empty path
// included).
bool DeleteFolderTree(const std::wstring& folder);
