// norvik-fake-product: stands in for the installed product. The fake product
// installer copies it into the install folder under the product's executable
// name (and as "uninstall.exe"). Started, it writes "product-record.txt"
// beside itself, without a window, and exits 0:
//
//   program=<its own file name>
//   command_line=<the whole command line>
//   switches=<the command line without the program name>
//
// Each start replaces the record of the previous one.
#include <filesystem>
#include <string>

#include "common/system/path_join.h"
#include "common/system/windows_headers.h"
#include "common/text/text_convert.h"
#include "testing/fixture_support/command_line_text.h"
#include "testing/fixture_support/record_file.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t own_path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, own_path, MAX_PATH);
  const std::filesystem::path program = FsPath(own_path);
  const std::wstring command_line = GetCommandLineW();
  const Record record{
      {"program", WideToUtf8(program.filename().wstring())},
      {"command_line", WideToUtf8(command_line)},
      {"switches", WideToUtf8(ParametersOfCommandLine(command_line))},
  };
  const std::wstring record_path = PathJoin(program.parent_path().wstring(), L"product-record.txt");
  return WriteRecordFile(record_path, record) ? 0 : 1;
}
