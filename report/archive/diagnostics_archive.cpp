#include "report/archive/diagnostics_archive.h"

#include "common/system/path_join.h"
#include "report/archive/jzip.h"
#include "report/files/atomic_file.h"

std::wstring DiagnosticsArchivePath(const std::wstring& log_path) {
  std::wstring path = log_path;
  const std::wstring from = L".log";
  const std::wstring to = L".zip";
  for (size_t at = path.find(from); at != std::wstring::npos; at = path.find(from, at + to.size())) {
    path.replace(at, from.size(), to);
  }
  return path;
}

std::wstring BuildDiagnosticsArchive(const std::wstring& log_path, const std::wstring& setup_log_path,
                                     const std::wstring& temp_folder) {
  const std::wstring archive_path = DiagnosticsArchivePath(log_path);
  // A stale archive (kept by the testers' switch) must not go out in place
  // of one that could not be made.
  RemoveFileIfPresent(archive_path);
  JZip zip;
  if (zip.Create(archive_path, std::string())) {
    if (!temp_folder.empty()) zip.AddFile(PathJoin(temp_folder, L"devcon.log"), "devcon.log");
    zip.AddFile(setup_log_path, "install.log");
    zip.Close();
  }
  return archive_path;
}
