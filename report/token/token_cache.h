#pragma once
// The token cache file: the last good user document in standard Base64,
// under a fixed name in the cache folder. It is replaced in one rename, so a
// crash or a full disk while it is written leaves the previous cache, never a
// torn one.
//
// Only an absolute cache folder names a cache. An empty or relative one
// would resolve against the process's current folder, which for a setup
// program is usually Downloads: anything dropped there could hand the setup
// a user token of its choosing, so such a folder means "no cache".
//
// Threads: any thread; the file is the only shared state.
#include <string>

// The fixed file name, no extension.
extern const char kTokenCacheFileName[];

// Cache folder + the fixed name; empty when the folder is empty or relative.
std::wstring TokenCachePath(const std::wstring& cache_folder);

// The user's own cache folder for the maker's products: the roaming
// application-data folder + the company folder. The cache is the maker's,
// not one product's (its fixed name is shared by the maker's programs), so it
// sits beside the products' folders, not in one of them. Empty (no cache)
// when the application-data folder is unknown or the company name is empty.
std::wstring MakerTokenCacheFolder(const std::wstring& company_folder);

// The decoded document, or false when the path is empty, the file is
// missing or unreadable, not valid Base64, or does not decode to a JSON
// object (a torn or foreign file is not a user document).
bool ReadTokenCache(const std::wstring& path, std::string* document);

// Writes Base64 of the document; false when it could not be written whole.
bool WriteTokenCache(const std::wstring& path, const std::string& document);
