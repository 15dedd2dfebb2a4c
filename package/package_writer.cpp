/*
 * Builds a local package by joining an uninstaller and an archive behind a small fixed start and
 * closing with the header. WritePackage checks the folder name and both sources first, works out
 * every offset from the measured sizes, and only then opens the output. The name check runs the
 * same build and parse functions that a reader of the package uses, so both sides agree on what is
 * acceptable.
 */
#include "package/package_writer.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include "common/text/text_convert.h"
#include "package/package_layout.h"

namespace {

constexpr char kPackageMark[] = "Norvik local package";
constexpr size_t kCopyBlock = 1 << 20;

// Returns false so that callers can report and leave in one statement; a null error just drops the
// message.
bool Fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

// Size of a regular file; false when it is missing or not a file.
bool RegularFileSize(const std::wstring& path, uint64_t* size) {
  std::error_code code;
  const std::filesystem::path file = FsPath(path);
  if (!std::filesystem::is_regular_file(file, code)) return false;
  *size = std::filesystem::file_size(file, code);
  return !code;
}

// Copies exactly the measured size, because the header's offsets depend on it. A source that has
// become shorter fails the read instead of shifting the parts after it.
bool CopyInto(std::ofstream& out, const std::wstring& path, uint64_t size) {
  std::ifstream in(FsPath(path), std::ios::binary);
  if (!in) return false;
  std::vector<char> block(kCopyBlock);
  while (size > 0) {
    // The last block is cut to what remains: 2.5 MiB goes out as 1, 1 and 0.5 MiB.
    const size_t count = static_cast<size_t>(std::min<uint64_t>(size, block.size()));
    if (!in.read(block.data(), static_cast<std::streamsize>(count))) return false;
    if (!out.write(block.data(), static_cast<std::streamsize>(count))) return false;
    size -= count;
  }
  return true;
}

void PutLittleEndian64(std::ofstream& out, uint64_t value) {
  char bytes[8];
  for (char& byte : bytes) {
    byte = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
  out.write(bytes, sizeof bytes);
}

}  // namespace

std::string DefaultFolderNameProblem(const std::string& name) {
  // Tested before building, since BuildPackageHeader would silently cut a longer name.
  if (name.size() > kMaxDefaultFolderNameLength) {
    return "the default folder name is longer than " + std::to_string(kMaxDefaultFolderNameLength) + " bytes";
  }
  // Only the name matters in this trial header, so its offsets and sizes are zero.
  PackageHeader header = ParsePackageHeader(BuildPackageHeader(0, 0, 0, 0, name));
  // A NUL inside the name would end it early: the package would name another folder.
  if (header.default_folder_name != name || !IsUsableDefaultFolderName(header)) {
    return "the default folder name must be a relative folder below Program Files without \".\" or \"..\" levels";
  }
  return std::string();
}

bool WritePackage(const PackageSources& sources, const std::wstring& output, std::string* error) {
  const std::string name_problem = DefaultFolderNameProblem(sources.default_folder_name);
  if (!name_problem.empty()) return Fail(error, name_problem);
  uint64_t uninstaller_size = 0;
  if (!RegularFileSize(sources.uninstaller_path, &uninstaller_size)) {
    return Fail(error, "cannot read the uninstaller " + WideToUtf8(sources.uninstaller_path));
  }
  // The header stores this size in 32 bits, and the cast further down would drop the upper part.
  if (uninstaller_size > std::numeric_limits<uint32_t>::max()) {
    return Fail(error, "the uninstaller is too large (4 GiB or more)");
  }
  uint64_t archive_size = 0;
  if (!RegularFileSize(sources.archive_path, &archive_size)) {
    return Fail(error, "cannot read the archive " + WideToUtf8(sources.archive_path));
  }

  // The parts follow each other without gaps. An uninstaller of 1000 bytes starts at 40, an
  // archive of 5000 at 1040, and the header at 6040, for a file of 10136 bytes.
  const uint64_t uninstaller_offset = kHeaderOffsetPosition + 8;
  const uint64_t archive_offset = uninstaller_offset + uninstaller_size;
  const uint64_t header_offset = archive_offset + archive_size;
  const PackageHeaderBytes header =
      BuildPackageHeader(uninstaller_offset, static_cast<uint32_t>(uninstaller_size), archive_offset, archive_size,
                         sources.default_folder_name);

  const std::filesystem::path target = FsPath(output);
  bool written = false;
  {
    // Truncates an existing output, which is why the sources are checked before this point. The
    // enclosing block closes the stream before any removal, as Windows does not delete a file
    // opened this way.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (out) {
      char mark[kHeaderOffsetPosition] = {};
      // The mark takes 21 bytes with its terminator; the rest of the 32 stays zero.
      std::memcpy(mark, kPackageMark, sizeof kPackageMark);
      out.write(mark, sizeof mark);
      PutLittleEndian64(out, header_offset);
      // The order must match the offsets computed above. A failure in the two writes before this
      // also shows here, because the stream keeps its error state and refuses further output.
      written = CopyInto(out, sources.uninstaller_path, uninstaller_size) &&
                CopyInto(out, sources.archive_path, archive_size) &&
                out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size())) &&
                out.flush();
    }
  }
  if (!written) {
    std::error_code ignored;
    // An incomplete package is not kept; a failed removal is ignored so that the write error is
    // the one reported.
    std::filesystem::remove(target, ignored);
    return Fail(error, "cannot write the package " + WideToUtf8(output));
  }
  return true;
}
