#include "common/system/path_join.h"

#include "common/system/known_folders.h"

namespace {

template <typename Text>
Text JoinWith(const Text& folder, const Text& name, typename Text::value_type separator) {
  // Leading separators of the name and trailing ones of the folder collapse
  // into the one separator placed between them. A folder made only of
  // separators (a root) keeps one.
  size_t name_start = name.find_first_not_of(separator);
  Text trimmed_name = name_start == Text::npos ? Text() : name.substr(name_start);
  size_t folder_end = folder.find_last_not_of(separator);
  Text trimmed_folder = folder_end == Text::npos ? folder.substr(0, folder.empty() ? 0 : 1) : folder.substr(0, folder_end + 1);

  Text joined;
  if (trimmed_folder.empty()) {
    joined = trimmed_name;
  } else if (trimmed_name.empty()) {
    joined = folder;
  } else {
    joined = trimmed_folder;
    if (joined.back() != separator) joined.push_back(separator);
    joined += trimmed_name;
  }
  if (joined.size() > kPathJoinMaxLength) return Text();
  return joined;
}

}  // namespace

std::wstring PathJoinWith(const std::wstring& folder, const std::wstring& name, wchar_t separator) {
  return JoinWith(folder, name, separator);
}

std::string PathJoinWith(const std::string& folder, const std::string& name, char separator) {
  return JoinWith(folder, name, separator);
}

std::wstring PathJoin(const std::wstring& folder, const std::wstring& name) {
  return PathJoinWith(folder, name, PathSeparator());
}

std::string PathJoin(const std::string& folder, const std::string& name) {
  return PathJoinWith(folder, name, static_cast<char>(PathSeparator()));
}
