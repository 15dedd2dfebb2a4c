#pragma once
// Where a package installation is put together before it replaces anything.
//
// The archive is extracted (and the uninstaller written) into a staging
// folder beside the install folder: same parent, so moving a file into place
// is a rename on one volume. Only when everything has been read and written
// there are the files moved into the install folder, one by one; a file of
// the earlier installation that one replaces is first moved aside into the
// staging folder. Files of the earlier installation that the package does
// not hold stay where they are. When any move fails, every move made so far
// is undone, so the install folder holds exactly the earlier installation
// again. The staging folder is removed at the end either way.
//
// The staging folder's name is fixed, so a leftover of a run that crashed
// is found and cleared by the next one. What cannot be deleted from it (a
// file a running program still holds) stays, and the run works in a
// numbered folder of its own inside it.
//
// Threads: one object belongs to one thread (the install thread).
#include <filesystem>
#include <string>
#include <vector>

// "<parent>/<install folder name>.norvik-staging" for an install folder with
// a parent; for a folder without one (a drive root) the staging folder lies
// inside it. Trailing separators of `install_folder` do not count. Empty
// when the path would be longer than the system's path limit.
std::wstring PackageStagingFolder(const std::wstring& install_folder);

class PackageStaging {
 public:
  explicit PackageStaging(const std::wstring& install_folder);
  // Removes the staging folder, unless an undo failed and it holds files of
  // the earlier installation.
  ~PackageStaging();
  PackageStaging(const PackageStaging&) = delete;
  PackageStaging& operator=(const PackageStaging&) = delete;

  // Clears a leftover of an earlier run and makes this run's empty folders.
  // False (with the reason) when they cannot be made.
  bool Prepare(std::string* failure);

  // Where the installation's files are put together; valid after Prepare.
  const std::wstring& FilesFolder() const { return files_; }

  // Moves every file below FilesFolder to the same place below the install
  // folder, making the folders the package has and the install folder lacks.
  // A folder where the package has a file (or a file where it has a folder)
  // and a file that cannot be moved (one a program holds open without
  // letting it be renamed) end it: every step is undone and false returned
  // with the reason. Call once.
  bool MoveIntoPlace(std::string* failure);

  // True when an undo could not put every earlier file back; the staging
  // folder is then kept, since it holds them.
  bool UndoFailed() const { return undo_failed_; }
  const std::wstring& Folder() const { return root_; }

 private:
  enum class StepKind { MadeFolder, MovedAside, Placed };
  struct Step {
    StepKind kind;
    std::filesystem::path relative;
  };

  bool PlaceEntry(const std::filesystem::path& relative, std::string* failure);
  bool PlaceFile(const std::filesystem::path& relative, std::string* failure);
  void Undo();

  std::wstring root_;
  std::filesystem::path destination_;
  std::wstring files_;
  std::filesystem::path earlier_;
  std::vector<Step> steps_;
  bool undo_failed_ = false;
};
