// Folder deletion on POSIX hosts: symbolic links are removed, never followed.
#include "app/system/folder_tree.h"

#include <filesystem>
#include <system_error>

#include "common/text/text_convert.h"

namespace fs = std::filesystem;

namespace {

// Works depth first, because remove deletes a folder only once it is empty. A sub-folder that
// cannot be listed returns false, but the recursive call drops that, so only the top folder's
// result reaches the caller.
bool DeleteTree(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return false;
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::error_code ignored;
    const fs::path entry = it->path();
    // The link test has to come first: is_directory follows links, and a linked folder would be
    // entered and emptied.
    if (!it->is_symlink(ignored) && it->is_directory(ignored)) {
      DeleteTree(entry);
    } else {
      fs::remove(entry, ignored);
    }
  }
  std::error_code ignored;
  fs::remove(folder, ignored);
  return true;
}

}  // namespace

bool DeleteFolderTree(const std::wstring& folder) {
  if (folder.empty()) return false;
  return DeleteTree(FsPath(folder));
}
