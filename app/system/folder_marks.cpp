/*
 * Looks for traces of earlier use in two folders of the user. Both checks first resolve the
 * product folder, where an empty path stands for a missing one and means no mark. The
 * application-data check then stops at the first direct entry that is not a folder, while the
 * documents check compares the content with what a setup run itself leaves behind.
 */
#include "app/system/folder_marks.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/system/path_join.h"
#include "common/text/text_convert.h"

namespace fs = std::filesystem;

namespace {

bool IsFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// The product folder under a known folder, or empty when either is missing.
fs::path ExistingProductFolder(const std::wstring& known_folder, const std::wstring& relative_folder) {
  if (known_folder.empty() || !IsFolder(FsPath(known_folder))) return {};
  std::wstring joined = PathJoin(known_folder, relative_folder);
  if (joined.empty()) return {};
  fs::path folder = FsPath(joined);
  return IsFolder(folder) ? folder : fs::path();
}

// The names of a folder's direct entries; `complete` is false when the
// folder could not be read to the end.
std::vector<fs::path> EntryNames(const fs::path& folder, bool* complete) {
  std::vector<fs::path> names;
  std::error_code error;
  // Opening can fail as well: the error then ends the loop before its first step, and increment
  // reports later failures the same way.
  fs::directory_iterator it(folder, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) names.push_back(it->path().filename());
  *complete = !error;
  return names;
}

bool HoldsExactlyOneEntryNamed(const fs::path& folder, const wchar_t* name) {
  bool complete = false;
  std::vector<fs::path> names = EntryNames(folder, &complete);
  // A listing cut short may hide further entries, so it does not count as exactly one.
  return complete && names.size() == 1 && names.front() == FsPath(name);
}

}  // namespace

bool HasAppDataMark(const std::wstring& appdata_folder, const std::wstring& relative_folder) {
  fs::path folder = ExistingProductFolder(appdata_folder, relative_folder);
  if (folder.empty()) return false;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::error_code type_error;
    // An entry whose type cannot be read answers false here and therefore counts as a file.
    if (!it->is_directory(type_error)) return true;
  }
  return false;
}

bool HasDocumentsMark(const std::wstring& documents_folder, const std::wstring& relative_folder) {
  fs::path folder = ExistingProductFolder(documents_folder, relative_folder);
  if (folder.empty()) return false;
  // A second file beside install.log makes a mark, and so does a product folder that is empty or
  // cannot be listed.
  bool only_the_setup_log =
      HoldsExactlyOneEntryNamed(folder, L"Log") && HoldsExactlyOneEntryNamed(folder / FsPath(L"Log"), L"install.log");
  return !only_the_setup_log;
}
