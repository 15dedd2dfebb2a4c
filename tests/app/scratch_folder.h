#pragma once
// A throw-away folder for one test, under the system's temporary folder,
// removed with everything in it when the test ends. Names carry a random
// tag and a counter, so tests running in parallel never share one.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <system_error>

#include "common/system/known_folders.h"
#include "common/system/path_join.h"
#include "common/text/text_convert.h"

// A random process tag plus a counter: unique across parallel test programs.
inline std::wstring UniqueTestName(const std::wstring& stem) {
  static const unsigned process_tag = std::random_device{}();
  static std::atomic<int> counter{0};
  return stem + L"_" + std::to_wstring(process_tag) + L"_" + std::to_wstring(counter++);
}

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::wstring& parent = TempFolder()) : path_(PathJoin(parent, UniqueTestName(L"norvik_app"))) {
    std::filesystem::create_directories(FsPath(path_));
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FsPath(path_), ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::wstring& Path() const { return path_; }

  // Creates `relative` (and the folders on its way) below the scratch folder.
  std::wstring MakeFolder(const std::wstring& relative) const {
    std::wstring folder = PathJoin(path_, relative);
    std::filesystem::create_directories(FsPath(folder));
    return folder;
  }

  // Creates a small file at `relative`, making its folders first.
  std::wstring MakeFile(const std::wstring& relative) const {
    std::wstring file = PathJoin(path_, relative);
    std::filesystem::create_directories(FsPath(file).parent_path());
    std::ofstream(FsPath(file)) << "x";
    return file;
  }

 private:
  std::wstring path_;
};

// Joins path parts with the platform separator.
inline std::wstring JoinParts(std::initializer_list<std::wstring> parts) {
  std::wstring joined;
  for (const std::wstring& part : parts) joined = joined.empty() ? part : PathJoin(joined, part);
  return joined;
}
