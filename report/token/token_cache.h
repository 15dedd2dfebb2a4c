#pragma once
// The token cache file: the last good user document in standard Base64,
// under a fixed name in the cache folder (the current folder when none is
// given). It is replaced in one rename, so a crash or a full disk while it is
// written leaves the previous cache, never a torn one.
//
// Threads: any thread; the file is the only shared state.
#include <string>

// The fixed file name, no extension.
extern const char kTokenCacheFileName[];

// Cache folder + the fixed name.
std::wstring TokenCachePath(const std::wstring& cache_folder);

// The decoded document, or false when the file is missing, unreadable or not
// valid Base64.
bool ReadTokenCache(const std::wstring& path, std::string* document);

// Writes Base64 of the document; false when it could not be written whole.
bool WriteTokenCache(const std::wstring& path, const std::string& document);
