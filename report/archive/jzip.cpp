#include "report/archive/jzip.h"

#include <minizip/zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/text/text_convert.h"
#include "report/files/atomic_file.h"

namespace {

zipFile AsZip(void* handle) { return static_cast<zipFile>(handle); }

bool ReadWholeFile(const std::wstring& path, std::string* content) {
  std::ifstream file(FsPath(path), std::ios::binary);
  if (!file) return false;
  content->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

}  // namespace

JZip::~JZip() { Close(); }

bool JZip::Reserved() { return true; }

bool JZip::Create(const std::wstring& path, const std::string& password) {
  Close();
  if (!password.empty()) return false;
  const std::wstring temporary = TemporaryPathFor(path);
  RemoveFileIfPresent(temporary);
  zip_ = OpenZipForWriting(temporary);
  if (zip_ == nullptr) return false;
  target_path_ = path;
  entry_failed_ = false;
  return true;
}

bool JZip::AddFile(const std::wstring& source_path, const std::string& name_in_archive) {
  if (zip_ == nullptr) return false;
  std::error_code error;
  if (!std::filesystem::exists(FsPath(source_path), error)) return false;
  std::string content;
  zip_fileinfo info{};
  // An entry that cannot be written whole makes the archive unusable: Close
  // then leaves no archive rather than one with a broken entry.
  const bool written = ReadWholeFile(source_path, &content) &&
                       zipOpenNewFileInZip64(AsZip(zip_), name_in_archive.c_str(), &info, nullptr, 0, nullptr, 0,
                                             nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) == ZIP_OK &&
                       zipWriteInFileInZip(AsZip(zip_), content.data(), static_cast<unsigned>(content.size())) ==
                           ZIP_OK &&
                       zipCloseFileInZip(AsZip(zip_)) == ZIP_OK;
  if (!written) entry_failed_ = true;
  return true;
}

bool JZip::Close() {
  if (zip_ == nullptr) return true;
  const bool finished = zipClose(AsZip(zip_), nullptr) == ZIP_OK && !entry_failed_;
  zip_ = nullptr;
  const std::wstring temporary = TemporaryPathFor(target_path_);
  if (!finished || !ReplaceFileWith(temporary, target_path_)) RemoveFileIfPresent(temporary);
  target_path_.clear();
  return true;
}
