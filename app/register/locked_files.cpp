/*
 * Builds the source and target paths for moving listed files aside, without looking at the disk.
 */
#include "app/register/locked_files.h"

#include "common/system/path_join.h"

std::wstring InstallerTempFolder(const std::wstring& install_folder) {
  return PathJoin(install_folder, kInstallerTempFolderName);
}

std::vector<FileMove> LockedFileMoves(const std::wstring& install_folder, const std::vector<std::wstring>& entries) {
  const std::wstring temp = InstallerTempFolder(install_folder);
  std::vector<FileMove> moves;
  // Nothing is filtered: a duplicate entry gives two equal moves.
  for (const std::wstring& entry : entries) moves.push_back({PathJoin(install_folder, entry), PathJoin(temp, entry)});
  return moves;
}
