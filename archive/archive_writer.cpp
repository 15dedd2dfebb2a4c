#include "archive/archive_writer.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "archive/archive_system.h"
#include "archive/sevenzip_entry.h"
#include "common/system/known_folders.h"
#include "common/text/text_convert.h"

bool CreateArchiveFromFolder(const std::wstring& folder, const std::wstring& archive,
                             const std::wstring* password, std::string* error_text) {
  auto fail = [error_text](const std::string& text) {
    if (error_text != nullptr) *error_text = text;
    return false;
  };
  std::error_code error;
  if (!std::filesystem::is_directory(FsPath(folder), error)) return fail("No folder " + WideToUtf8(folder));
  // "a" would add to an archive that exists; the caller asks for a new one.
  std::filesystem::remove(FsPath(archive), error);
  if (error) return fail("Cannot replace " + WideToUtf8(archive));

  // "<folder>/*" stores the folder's content under paths relative to it.
  std::vector<std::wstring> arguments = {OwnProgramPath(), L"a", L"-t7z", archive,
                                         folder + PathSeparator() + L"*"};
  if (password != nullptr && !password->empty()) {
    arguments.push_back(L"-p" + *password);
    arguments.push_back(L"-mhe=on");  // the file names stay secret too
  }
  int exit_code = SevenZipMain(arguments, nullptr, nullptr, nullptr);
  if (exit_code != 0) return fail("7-Zip could not make " + WideToUtf8(archive) + " (exit code " +
                                  std::to_string(exit_code) + ")");
  return true;
}
