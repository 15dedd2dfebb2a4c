#include "app/package/package_staging.h"

#include <algorithm>
#include <system_error>

#include "app/system/folder_tree.h"
#include "common/system/known_folders.h"
#include "common/system/path_join.h"
#include "common/text/text_convert.h"

namespace fs = std::filesystem;

namespace {

// Fixed, so that a leftover of a run that crashed is found by the next one;
// a name no user gives a folder, and one that says what it is.
constexpr wchar_t kStagingSuffix[] = L".norvik-staging";
// Inside this run's numbered folder: the new files, and the earlier files
// they replace. Short, since every path below adds them to the install
// folder's length.
constexpr wchar_t kNewFilesName[] = L"n";
constexpr wchar_t kEarlierFilesName[] = L"o";
// Numbered folders tried when leftovers that cannot be deleted hold the first ones.
constexpr int kMaxRunFolders = 64;

std::string Name(const fs::path& relative) { return relative.generic_u8string(); }

bool Fail(std::string* failure, const std::string& reason) {
  if (failure != nullptr) *failure = reason;
  return false;
}

bool IsPresent(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

bool IsFolder(const fs::path& path) {
  std::error_code ignored;
  return fs::is_directory(fs::symlink_status(path, ignored));
}

}  // namespace

std::wstring PackageStagingFolder(const std::wstring& install_folder) {
  const wchar_t separator = PathSeparator();
  std::wstring folder = install_folder;
  while (folder.size() > 1 && folder.back() == separator) folder.pop_back();
  const size_t last = folder.rfind(separator);
  // A root ("C:", "/") has no name to stand beside.
  const bool has_parent = last != std::wstring::npos && last + 1 < folder.size();
  if (!has_parent) return PathJoin(folder, kStagingSuffix);
  const std::wstring beside = folder + kStagingSuffix;
  return beside.size() <= kPathJoinMaxLength ? beside : std::wstring();
}

PackageStaging::PackageStaging(const std::wstring& install_folder)
    : root_(PackageStagingFolder(install_folder)), destination_(FsPath(install_folder)) {}

PackageStaging::~PackageStaging() {
  if (!undo_failed_ && !root_.empty()) DeleteFolderTree(root_);
}

bool PackageStaging::Prepare(std::string* failure) {
  if (root_.empty()) return Fail(failure, "the staging folder's path is too long");
  // A leftover of a run that crashed: neither its new files nor the earlier
  // files it moved aside belong to this run.
  if (IsPresent(FsPath(root_))) DeleteFolderTree(root_);
  std::error_code error;
  fs::create_directory(FsPath(root_), error);
  if (!IsFolder(FsPath(root_))) return Fail(failure, "cannot make " + WideToUtf8(root_));
  for (int number = 1; number <= kMaxRunFolders; ++number) {
    const std::wstring run = PathJoin(root_, std::to_wstring(number));
    if (run.empty() || !fs::create_directory(FsPath(run), error)) continue;  // taken by what could not be deleted
    files_ = PathJoin(run, kNewFilesName);
    const std::wstring earlier = PathJoin(run, kEarlierFilesName);
    earlier_ = FsPath(earlier);
    if (files_.empty() || earlier.empty() || !fs::create_directory(FsPath(files_), error) ||
        !fs::create_directory(earlier_, error)) {
      return Fail(failure, "cannot make the folders inside " + WideToUtf8(run));
    }
    return true;
  }
  return Fail(failure, "no free folder inside " + WideToUtf8(root_));
}

bool PackageStaging::MoveIntoPlace(std::string* failure) {
  const fs::path files = FsPath(files_);
  std::vector<fs::path> entries;
  std::error_code error;
  for (fs::recursive_directory_iterator it(files, error), end; !error && it != end; it.increment(error)) {
    entries.push_back(it->path().lexically_relative(files));
  }
  if (error) return Fail(failure, "cannot list the staged files: " + error.message());
  // A folder sorts before what it holds, so it is in place before its files
  // arrive; the order is also the same on every run.
  std::sort(entries.begin(), entries.end());
  for (const fs::path& relative : entries) {
    if (!PlaceEntry(relative, failure)) {
      Undo();
      return false;
    }
  }
  return true;
}

bool PackageStaging::PlaceEntry(const fs::path& relative, std::string* failure) {
  if (!IsFolder(FsPath(files_) / relative)) return PlaceFile(relative, failure);
  const fs::path target = destination_ / relative;
  if (IsFolder(target)) return true;
  if (IsPresent(target)) return Fail(failure, "a file stands where the package has the folder " + Name(relative));
  std::error_code error;
  if (!fs::create_directory(target, error)) {
    return Fail(failure, "cannot make the folder " + Name(relative) + ": " + error.message());
  }
  steps_.push_back({StepKind::MadeFolder, relative});
  return true;
}

bool PackageStaging::PlaceFile(const fs::path& relative, std::string* failure) {
  const fs::path target = destination_ / relative;
  if (IsFolder(target)) return Fail(failure, "a folder stands where the package has the file " + Name(relative));
  std::error_code error;
  if (IsPresent(target)) {
    const fs::path aside = earlier_ / relative;
    fs::create_directories(aside.parent_path(), error);
    fs::rename(target, aside, error);
    if (error) return Fail(failure, "cannot move the earlier " + Name(relative) + " aside: " + error.message());
    steps_.push_back({StepKind::MovedAside, relative});
  }
  fs::rename(FsPath(files_) / relative, target, error);
  if (error) return Fail(failure, "cannot move " + Name(relative) + " into place: " + error.message());
  steps_.push_back({StepKind::Placed, relative});
  return true;
}

// Each step backwards. A new file that cannot go back to the staging folder
// is deleted, so that the earlier one can return to its place.
void PackageStaging::Undo() {
  for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
    const fs::path target = destination_ / step->relative;
    std::error_code error;
    switch (step->kind) {
      case StepKind::Placed:
        fs::rename(target, FsPath(files_) / step->relative, error);
        if (error) fs::remove(target, error);
        break;
      case StepKind::MovedAside:
        fs::rename(earlier_ / step->relative, target, error);
        if (error) undo_failed_ = true;
        break;
      case StepKind::MadeFolder:
        fs::remove(target, error);
        break;
    }
  }
  steps_.clear();
}
