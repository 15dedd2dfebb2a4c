/*
 * Installs one package as a chain of steps that stops at the first failure. The header read from
 * the package steers everything after it: the default folder, the archive's place and size, and
 * the uninstaller's. Archive and uninstaller go into the staging folder, and only the last step
 * touches the installed files. The steps share the open package file, the header, the staging
 * object and one error code, so their order matters. Progress leaves through the caller's
 * function, details go to the log, and the outcome carries the final code.
 */
#include "app/package/package_installer.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "app/package/package_staging.h"
#include "app/system/folder_tree.h"
#include "archive/archive_operator.h"
#include "common/log/ilog.h"
#include "common/system/clock.h"
#include "common/system/known_folders.h"
#include "common/system/path_join.h"
#include "common/text/text_convert.h"
#include "package/package_error.h"
#include "package/package_file.h"
#include "package/package_layout.h"

namespace {

constexpr size_t kCopyBlock = 4 << 20;
constexpr wchar_t kTemporaryArchiveName[] = L"7ZFile.7z";
constexpr wchar_t kUninstallerName[] = L"uninstall.exe";
constexpr wchar_t kHeaderCopySuffix[] = L".bin";

bool WriteWholeFile(const std::wstring& path, const void* bytes, size_t count) {
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  // Flushing here brings a late write error, such as a full disk, into the result; the destructor
  // would swallow it.
  return out && out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count)) && out.flush();
}

// One installation, step by step; each step logs its lines and, on
// failure, sets the package error and returns false.
class PackageInstallation {
 public:
  PackageInstallation(const PackageInstallRequest& request, const PackageProgressFunction& progress)
      : request_(request), progress_(progress) {}

  PackageInstallOutcome Run() {
    Report(0, 0);
    // The && chain fixes the order and skips the rest after a failure. ReadHeader needs the open
    // file, PrepareStaging needs the install folder, Unpack needs the staging folder, and
    // MoveIntoPlace comes last so that it moves a complete set of files.
    const bool installed = OpenPackage() && ReadHeader() && PrepareInstallFolder() && CheckParts() &&
                           PrepareStaging() && Unpack() && WriteUninstaller() && MoveIntoPlace();
    // Whatever happened, the staging folder goes before the result is told.
    staging_.reset();
    PackageInstallOutcome outcome;
    outcome.install_folder = install_folder_;
    outcome.package_error = installed ? 0 : error_;
    outcome.result = installed ? 0 : kInstallPackageFailed;
    // The failure report carries the fixed kSetupFileError whichever step failed; the step's own
    // code is in outcome.package_error.
    Report(installed ? 1 : 2, installed ? 0 : package_error::kSetupFileError);
    return outcome;
  }

 private:
  void Report(int code, int value) const {
    if (progress_) progress_(code, value);
  }

  // Returns false so that a step can record its code and end in one statement. A step that returns
  // false must have set a nonzero code, because Run copies it into the outcome.
  bool Fail(int error) {
    error_ = error;
    return false;
  }

  bool OpenPackage() {
    if (request_.package_path.empty()) return Fail(package_error::kPointNull);
    const int error = file_.Open(request_.package_path);
    if (error == 0) return true;
    LogPrintf("Open file error %d.\n", error);
    return Fail(error);
  }

  bool ReadHeader() {
    const HeaderRead read = ReadPackageHeader(file_);
    if (read.error != 0) {
      LogPrintf("Offset error %d  Offset - %" PRIu64 "  file length- %" PRIu64 ".\n", read.error,
                read.header_offset, file_.Length());
      return Fail(read.error);
    }
    header_ = read.header;
    return true;
  }

  bool PrepareInstallFolder() {
    // A folder chosen by the caller wins, and the header's folder name is then not looked at.
    if (!request_.install_folder.empty()) {
      install_folder_ = request_.install_folder;
      LogPrintf("StrCpyW lpszProgram. \n");
    } else {
      // A name that is unterminated, absolute or climbs out with ".." leaves
      // no folder: the package never picks a place outside Program Files.
      if (IsUsableDefaultFolderName(header_) && !request_.program_files.empty()) {
        install_folder_ = PathJoin(request_.program_files, AnsiToWide(header_.default_folder_name));
      }
      LogPrintf("GetProgramPath lpszProgram. \n");
    }
    LogPrintf("lpszProgram path :%s \n", WideToAnsi(install_folder_).c_str());
    if (install_folder_.empty() || !MakeFolderPath(install_folder_)) return Fail(package_error::kDirWriteError);
    return true;
  }

  bool CheckParts() {
    const int error = CheckPackageParts(header_, file_.Length());
    return error == 0 || Fail(error);
  }

  // The archive is put together beside the install folder and replaces the
  // earlier installation only once it was read whole: a package that breaks
  // halfway leaves the earlier product as it was.
  bool PrepareStaging() {
    staging_ = std::make_unique<PackageStaging>(install_folder_);
    std::string failure;
    if (staging_->Prepare(&failure)) return true;
    LogPrintf("Staging folder error :%s.\n", failure.c_str());
    return Fail(package_error::kDirWriteError);
  }

  bool MoveIntoPlace() {
    std::string failure;
    if (staging_->MoveIntoPlace(&failure)) return true;
    LogPrintf("Move into place failed :%s.\n", failure.c_str());
    // Here the moves could not be taken back, so the log names the folder that still holds the
    // earlier files.
    if (staging_->UndoFailed()) {
      LogPrintf("Earlier files kept in %s.\n", WideToAnsi(staging_->Folder()).c_str());
    }
    return Fail(package_error::kInstallFileError);
  }

  bool Unpack() {
    C7ZOperator unpacker;
    // Only event 100 is passed on, its value being a percentage; the window's rules turn 35 into
    // 350 per mille. The callback captures this object, which outlives the local unpacker.
    unpacker.SetEventFunction([this](int event, int value, int) {
      if (event == 100) Report(100, value);
    });
    std::string error_text;
    const bool extracted = UsesTemporaryArchiveFile(header_.archive_size, request_.large_archive_threshold)
                               ? UnpackThroughFile(unpacker, &error_text)
                               : UnpackFromMemory(unpacker, &error_text);
    // Both unpack routes call Fail when the archive cannot be copied or read. Returning here keeps
    // that code, which kUnzipFileError below would otherwise overwrite.
    if (error_ != 0) return false;  // the archive never reached the driver
    // 7-Zip's own complaints (password, data errors) arrive through the
    // callback; an archive processed with errors is not an installed product.
    if (!extracted || unpacker.LastError() != 0) {
      LogPrintf("Failed unpack file.\n");
      LogPrintf("Install path %s.\n", WideToAnsi(install_folder_).c_str());
      LogPrintf("UnZip error :%s.\n", error_text.c_str());
      return Fail(package_error::kUnzipFileError);
    }
    LogPrintf("Finish unpack file.\n");
    return true;
  }

  bool UnpackThroughFile(C7ZOperator& unpacker, std::string* error_text) {
    LogPrintf("Unpack file use File.\n");
    const std::wstring folder = PathJoin(TempFolder(), LargeArchiveFolderName(TickCountMs()));
    const std::wstring archive = PathJoin(folder, kTemporaryArchiveName);
    // A copy that stops halfway leaves a partial archive, so the folder is deleted on this path as
    // well as after extraction.
    if (!MakeFolderPath(folder) || !CopyArchiveTo(archive)) {
      DeleteFolderTree(folder);
      // The copy could not be made: no system error code travels through
      // the portable file streams, so the named open error stands for it.
      LogPrintf("Open file 7z error %d.\n", package_error::kOpenFileError);
      return Fail(package_error::kOpenFileError);
    }
    LogPrintf("Begin unpack file.\n");
    const bool extracted = ExtractFromFile(unpacker, archive, staging_->FilesFolder(), nullptr, error_text);
    DeleteFolderTree(folder);
    return extracted;
  }

  bool CopyArchiveTo(const std::wstring& path) {
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::vector<char> block(kCopyBlock);
    uint64_t offset = header_.archive_offset;
    uint64_t left = header_.archive_size;
    while (left > 0) {
      // The last block is cut to what is left: 524288001 bytes make 125 full blocks of 4194304 and
      // one of a single byte. Without the cut, the read would run past the archive's end.
      const size_t count = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
      if (!file_.ReadAt(offset, block.data(), count)) return false;
      if (!out.write(block.data(), static_cast<std::streamsize>(count))) return false;
      offset += count;
      left -= count;
    }
    return static_cast<bool>(out.flush());
  }

  bool UnpackFromMemory(C7ZOperator& unpacker, std::string* error_text) {
    LogPrintf("Unpack file use buffer.\n");
    std::vector<uint8_t> archive;
    try {
      // The whole archive is held in memory at once, so running out is an expected failure with
      // its own code.
      archive.resize(static_cast<size_t>(header_.archive_size));
    } catch (const std::bad_alloc&) {
      return Fail(package_error::kMallocError);
    }
    if (!file_.ReadAt(header_.archive_offset, archive.data(), archive.size())) {
      return Fail(package_error::kReadFileError);
    }
    LogPrintf("Buffer Info: Start(%" PRIu64 "), size(%" PRIu64 "), pBuffer(%08" PRIXPTR ").\n",
              header_.archive_offset, header_.archive_size, reinterpret_cast<uintptr_t>(archive.data()));
    LogPrintf("Begin unpack file.\n");
    // The buffer is a local of this method and must stay alive until extraction returns.
    return ExtractFromMemory(unpacker, archive.data(), archive.size(), staging_->FilesFolder(), nullptr, error_text,
                             true);
  }

  bool WriteUninstaller() {
    std::vector<uint8_t> uninstaller(header_.uninstaller_size);
    // The uninstaller is read even when it will not be written, so an unreadable one fails the
    // installation either way. This is the last use of the package file, which is closed before
    // the result is checked.
    const bool read = file_.ReadAt(header_.uninstaller_offset, uninstaller.data(), uninstaller.size());
    file_.Close();
    if (!read) return Fail(package_error::kReadFileError);
    if (!request_.write_uninstaller) return true;
    const std::wstring path = PathJoin(staging_->FilesFolder(), kUninstallerName);
    LogPrintf("Write uninstall file.\n");
    if (path.empty() || !WriteWholeFile(path, uninstaller.data(), uninstaller.size())) {
      return Fail(package_error::kInstallFileError);
    }
    LogPrintf("Write uninstall bin.\n");
    // The suffix follows the full name, giving "uninstall.exe.bin" with the package header's raw
    // bytes.
    if (!WriteWholeFile(path + kHeaderCopySuffix, header_.bytes.data(), header_.bytes.size())) {
      return Fail(package_error::kInstallFileError);
    }
    return true;
  }

  // Request and progress function are held by reference and must outlive this object.
  // InstallPackageFile meets that by building and running it in one expression.
  const PackageInstallRequest& request_;
  const PackageProgressFunction& progress_;
  PackageFile file_;
  PackageHeader header_;
  std::wstring install_folder_;
  std::unique_ptr<PackageStaging> staging_;
  int error_ = 0;
};

}  // namespace

// The threshold itself counts as large: by default 524288000 bytes stay in memory and 524288001 go
// through a file.
bool UsesTemporaryArchiveFile(uint64_t archive_size, uint64_t threshold) { return archive_size >= threshold; }

std::wstring LargeArchiveFolderName(uint32_t tick) {
  // A 32-bit tick has at most 8 hexadecimal digits; with "_7z" and the terminator that is 12
  // characters, well within 32.
  wchar_t name[32];
  std::swprintf(name, sizeof name / sizeof name[0], L"%x_7z", static_cast<unsigned>(tick));
  return name;
}

PackageInstallOutcome InstallPackageFile(const PackageInstallRequest& request,
                                         const PackageProgressFunction& progress) {
  return PackageInstallation(request, progress).Run();
}
