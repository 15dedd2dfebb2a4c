#pragma once
// A product of several files, its package, and an earlier installation of
// the same product below a Program Files folder of the test's own, for the
// tests that install over an earlier version.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "app/package/package_installer.h"
#include "app/package/package_staging.h"
#include "archive/archive_writer.h"
#include "common/log/ilog.h"
#include "common/system/path_join.h"
#include "common/text/text_convert.h"
#include "package/package_layout.h"
#include "package/package_writer.h"
#include "tests/app/scratch_folder.h"
#include "tests/package/package_test_files.h"

// Relative path (with '/') -> bytes; a folder is its path with a trailing '/'.
using Tree = std::map<std::string, std::string>;

inline Tree TreeOf(const std::wstring& folder) {
  namespace fs = std::filesystem;
  Tree tree;
  const fs::path root = FsPath(folder);
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().lexically_relative(root).generic_u8string();
    if (it->is_directory()) {
      tree[name + "/"] = "";
    } else {
      tree[name] = package_test::ReadBytes(it->path());
    }
  }
  return tree;
}

// The names that differ between two trees (missing, added or changed), one
// per line; empty when they are equal. Keeps a failure readable when the
// files hold noise.
inline std::string TreeDifference(const Tree& expected, const Tree& actual) {
  std::string difference;
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) {
      difference += "missing " + name + "\n";
    } else if (found->second != bytes) {
      difference += "changed " + name + " (" + std::to_string(found->second.size()) + " bytes, expected " +
                    std::to_string(bytes.size()) + ")\n";
    }
  }
  for (const auto& [name, bytes] : actual) {
    if (expected.count(name) == 0) difference += "added " + name + "\n";
  }
  return difference;
}

class PackageOverEarlierTest : public ::testing::Test {
 protected:
  // The product's files: their content is noise, so the archive keeps each
  // one's bytes as they are and a test can find (and break) any of them.
  static constexpr const char* kProductFiles[] = {"a.bin", "b.bin", "data/c.bin", "d.bin"};
  static constexpr size_t kFileSize = 30000;

  void SetUp() override {
    log_ = PathJoin(scratch_.Path(), L"install.log");
    ILog::Instance().Init(log_);
    product_ = scratch_.MakeFolder(L"product");
    uint32_t seed = 12345;
    for (const char* name : kProductFiles) {
      std::string bytes(kFileSize, '\0');
      for (char& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 23);
      }
      package_test::WriteBytes(FsPath(product_) / name, bytes);
    }
    const std::wstring uninstaller = PathJoin(scratch_.Path(), L"uninstaller.exe");
    package_test::WriteBytes(FsPath(uninstaller), "MZ new uninstaller");
    const std::wstring archive = PathJoin(scratch_.Path(), L"product.7z");
    package_ = PathJoin(scratch_.Path(), L"package.exe");
    std::string error;
    ASSERT_TRUE(CreateArchiveFromFolder(product_, archive, nullptr, &error)) << error;
    ASSERT_TRUE(WritePackage({uninstaller, archive, "NorvikAI\\Norvik Screen Recorder"}, package_, &error)) << error;

    programs_ = scratch_.MakeFolder(PathJoin(L"Program Files", L"NorvikAI"));
    install_folder_ = PathJoin(programs_, L"Norvik Screen Recorder");
    for (const char* name : kProductFiles) {
      package_test::WriteBytes(FsPath(install_folder_) / name, std::string("earlier ") + name);
    }
    package_test::WriteBytes(FsPath(install_folder_) / "old_only.txt", "a file only the earlier version had");
    package_test::WriteBytes(FsPath(install_folder_) / "uninstall.exe", "MZ earlier uninstaller");
    package_test::WriteBytes(FsPath(install_folder_) / "uninstall.exe.bin", "earlier header");
  }
  void TearDown() override { ILog::Instance().Init(L""); }

  PackageInstallOutcome Install() {
    PackageInstallRequest request;
    request.install_folder = install_folder_;
    request.package_path = package_;
    return InstallPackageFile(request, nullptr);
  }

  std::string Log() const { return package_test::ReadBytes(FsPath(log_)); }

  // A path of the install folder as TreeOf(programs_) names it.
  static std::string InstalledName(const std::string& relative) { return "Norvik Screen Recorder/" + relative; }

  std::string StagingName() const { return FsPath(PackageStagingFolder(install_folder_)).filename().u8string(); }

  // Breaks the bytes of the product file that lies last in the archive, so
  // that every other entry is extracted before 7-Zip meets the damage.
  // Returns that file's name.
  std::string BreakLastEntry() {
    std::string package = package_test::ReadBytes(FsPath(package_));
    const uint64_t header = package_test::ReadU64(package, kHeaderOffsetPosition);
    const uint64_t archive = package_test::ReadU64(package, header + kArchiveOffsetField);
    const uint64_t size = package_test::ReadU64(package, header + kArchiveSizeField);
    std::string last;
    size_t last_at = 0;
    for (const char* name : kProductFiles) {
      const std::string bytes = package_test::ReadBytes(FsPath(product_) / name);
      const size_t at = package.find(bytes.substr(kFileSize / 2, 64), archive);
      EXPECT_LT(at, archive + size) << name << " is not stored as it is in the archive";
      if (at < archive + size && at >= last_at) {
        last = name;
        last_at = at;
      }
    }
    for (size_t i = last_at; i < last_at + 64; ++i) package[i] = static_cast<char>(package[i] ^ 0x5A);
    package_test::WriteBytes(FsPath(package_), package);
    return last;
  }

  ScratchFolder scratch_;
  std::wstring log_;
  std::wstring product_;
  std::wstring package_;
  std::wstring programs_;
  std::wstring install_folder_;
};
