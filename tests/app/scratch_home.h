#pragma once
// Host tests: HOME points at a scratch folder for one test, so the known
// folders of the host stand-ins ($HOME/Documents, $HOME/AppData/Roaming,
// $HOME/Program Files, ...) are fresh and removed afterwards. HOME and the
// variables named at construction are restored when the object ends.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "scratch_folder.h"

class ScratchHome {
 public:
  explicit ScratchHome(std::vector<std::string> also_cleared = {}) {
    also_cleared.push_back("HOME");
    for (const std::string& name : also_cleared) {
      const char* value = std::getenv(name.c_str());
      saved_.push_back({name, value != nullptr ? std::make_pair(true, std::string(value))
                                               : std::make_pair(false, std::string())});
      unsetenv(name.c_str());
    }
    setenv("HOME", WideToUtf8(home_.Path()).c_str(), 1);
  }
  ~ScratchHome() {
    for (const auto& [name, value] : saved_) {
      if (value.first) {
        setenv(name.c_str(), value.second.c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;

  const std::wstring& Path() const { return home_.Path(); }
  const ScratchFolder& Folder() const { return home_; }

 private:
  ScratchFolder home_;
  std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};
