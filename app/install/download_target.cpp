/*
 * Works out where the downloaded installer is stored and creates its folder. PrepareDownloadTarget
 * collects the folders and names of this user and product, DownloadTargetFor joins and checks them
 * without creating anything, and only a usable target reaches the disk. A failure travels in the
 * target's `problem` text, so callers must ask Usable() before they take the path.
 */
#include "app/install/download_target.h"

#include <filesystem>
#include <system_error>

#include "app/config/product_config_access.h"
#include "app/system/product_folders.h"
#include "app/system/setup_folders.h"
#include "common/system/known_folders.h"
#include "common/system/path_join.h"
#include "common/text/text_convert.h"

namespace {

DownloadTarget Refused(DownloadTarget target, const char* problem) {
  target.problem = problem;
  return target;
}

}  // namespace

std::wstring DownloadFileName(const std::wstring& product_name, const std::string& version_text) {
  if (version_text.empty()) return product_name + L".exe";
  return product_name + L"(" + AnsiToWide(version_text) + L").exe";
}

DownloadTarget DownloadTargetFor(const std::wstring& documents_folder, const std::wstring& product_relative_folder,
                                 const std::wstring& file_name) {
  DownloadTarget target;
  std::wstring downloads = DownloadsFolderFor(documents_folder, L"", L"");
  if (downloads.empty()) return Refused(target, "the Documents folder is unknown");
  target.folder = PathJoin(downloads, product_relative_folder);
  if (!target.folder.empty()) target.path = PathJoin(target.folder, file_name);
  // PathJoin gives nothing for a join longer than the system's limit.
  if (target.path.empty() || target.path.size() > kMaxDownloadTargetLength) {
    target.path.clear();
    return Refused(target, "the path is longer than 259 characters");
  }
  return target;
}

DownloadTarget PrepareDownloadTarget(const std::string& version_text) {
  DownloadTarget target =
      DownloadTargetFor(DocumentsFolder(), ProductRelativeFolder(), DownloadFileName(GetProductNameW(), version_text));
  if (!target.Usable()) return target;
  std::error_code error;
  std::filesystem::create_directories(FsPath(target.folder), error);
  // This check decides, not the error of create_directories: a folder that already exists is fine,
  // while a file of the same name is refused.
  if (!std::filesystem::is_directory(FsPath(target.folder), error)) {
    // Folder and path stay filled in this refusal, unlike the one for length, so a non-empty path
    // does not prove the target usable.
    return Refused(target, "the download folder cannot be created");
  }
  return target;
}
