/*
 * Builds a local package in two stages: the product folder is packed into a temporary 7z archive,
 * and that archive is then combined with the uninstaller and the default folder name into the
 * output file. RunPackageTool checks the arguments and then the paths before it creates anything,
 * so plain mistakes are reported before the long packing step. Both stages share one error text
 * and one success flag, and they meet again at a common cleanup that removes the temporary
 * archive.
 */
#include "tools/package/package_tool.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "archive/archive_writer.h"
#include "common/text/text_convert.h"
#include "package/package_writer.h"

namespace {

constexpr char kUsage[] =
    "usage: norvik-package --folder DIR --uninstaller FILE [--folder-name NAME] --output FILE\n"
    "Packs everything inside DIR as a 7z archive and writes the local package FILE:\n"
    "the archive, the uninstaller (installed as uninstall.exe) and NAME, the folder\n"
    "below Program Files used when no install folder is given (default: the\n"
    "product's own, e.g. NorvikAI\\Norvik Screen Recorder).\n";

// The error_code overload returns false for a missing or unreadable path instead of throwing, so
// either case becomes an ordinary message.
bool IsDirectory(const std::wstring& path) {
  std::error_code error;
  return std::filesystem::is_directory(FsPath(path), error);
}

bool IsRegularFile(const std::wstring& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(FsPath(path), error);
}

// Takes the value after a flag; false when it is missing or the flag came twice.
bool TakeValue(const std::vector<std::string>& args, size_t* i, bool* seen, std::string* value,
               std::string* error) {
  const std::string& flag = args[*i];
  // The caller keeps one seen flag per option, and it is set only once a value has been taken. The
  // value itself could not show a repeat as clearly, and the flags also serve the check for
  // required options.
  if (*seen) {
    *error = flag + " is given twice";
    return false;
  }
  if (*i + 1 >= args.size() || args[*i + 1].empty()) {
    *error = flag + " needs a value";
    return false;
  }
  *seen = true;
  *value = args[++*i];
  return true;
}

}  // namespace

bool ParsePackageToolArguments(const std::vector<std::string>& args, PackageToolOptions* options,
                               std::string* error) {
  bool seen_folder = false, seen_uninstaller = false, seen_name = false, seen_output = false;
  // These are collected as narrow text and converted to wide paths after the loop, once all
  // required options are known to be present.
  std::string folder, uninstaller, output;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool ok = true;
    if (arg == "--help" || arg == "-h") {
      options->show_help = true;
      return true;
    } else if (arg == "--folder") {
      ok = TakeValue(args, &i, &seen_folder, &folder, error);
    } else if (arg == "--uninstaller") {
      ok = TakeValue(args, &i, &seen_uninstaller, &uninstaller, error);
    } else if (arg == "--folder-name") {
      ok = TakeValue(args, &i, &seen_name, &options->folder_name, error);
    } else if (arg == "--output") {
      ok = TakeValue(args, &i, &seen_output, &output, error);
    } else {
      *error = "unknown argument " + arg;
      return false;
    }
    if (!ok) return false;
  }
  if (!seen_folder || !seen_uninstaller || !seen_output) {
    *error = "--folder, --uninstaller and --output are required";
    return false;
  }
  options->folder = AnsiToWide(folder);
  options->uninstaller = AnsiToWide(uninstaller);
  options->output = AnsiToWide(output);
  // The default is filled in before the check below, so a given name and the default pass through
  // the same rule.
  if (!seen_name) options->folder_name = kDefaultPackageFolderName;
  const std::string name_problem = DefaultFolderNameProblem(options->folder_name);
  if (!name_problem.empty()) {
    *error = name_problem;
    return false;
  }
  return true;
}

int RunPackageTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  PackageToolOptions options;
  std::string error;
  if (!ParsePackageToolArguments(args, &options, &error)) {
    err << "norvik-package: error: " << error << "\n" << kUsage;
    return kPackageToolBadUsage;
  }
  if (options.show_help) {
    out << kUsage;
    return kPackageToolOk;
  }
  std::error_code ignored_error;
  if (!IsDirectory(options.folder)) {
    err << "norvik-package: error: " << WideToUtf8(options.folder) << " is not a folder\n";
    return kPackageToolFailed;
  }
  if (!IsRegularFile(options.uninstaller)) {
    err << "norvik-package: error: cannot read the uninstaller " << WideToUtf8(options.uninstaller) << "\n";
    return kPackageToolFailed;
  }
  // A bare file name such as "setup.pkg" has an empty parent path and means the current folder, so
  // the existence check is skipped for it.
  const std::filesystem::path output_folder = FsPath(options.output).parent_path();
  if (!output_folder.empty() && !std::filesystem::is_directory(output_folder, ignored_error)) {
    err << "norvik-package: error: the output folder " << WideToUtf8(output_folder.wstring()) << " does not exist\n";
    return kPackageToolFailed;
  }
  // The archive is made beside the output, so it lands on the same disk, and
  // is removed whatever happens.
  const std::wstring archive = options.output + L".7z.part";
  std::error_code ignored;
  // A run that was cut short may have left an archive of this name; it is removed so that packing
  // starts without it. A missing file is not an error here.
  std::filesystem::remove(FsPath(archive), ignored);
  bool written = CreateArchiveFromFolder(options.folder, archive, nullptr, &error);
  if (!written) {
    // The right side is evaluated before the assignment, so the packer's own reason is kept behind
    // the prefix, and the colon is left out when it gave none.
    error = "cannot pack " + WideToUtf8(options.folder) + (error.empty() ? "" : ": " + error);
  } else {
    PackageSources sources{options.uninstaller, archive, options.folder_name};
    written = WritePackage(sources, options.output, &error);
  }
  // Reached after success and after either failure, so an early return between the packing and
  // this line would leave the archive behind. Its result goes to a separate error code and cannot
  // change the outcome of the run.
  std::filesystem::remove(FsPath(archive), ignored);
  if (!written) {
    err << "norvik-package: error: " << error << "\n";
    return kPackageToolFailed;
  }
  out << "norvik-package: wrote " << WideToUtf8(options.output) << "\n";
  return kPackageToolOk;
}
