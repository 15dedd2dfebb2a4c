#include "app/register/shell_icon_size.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

int SavedShellIconSize(const std::optional<std::string>& value) {
  if (!value) return kDefaultShellIconSize;
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(value->c_str(), &end, 10);
  // The size is written back one larger: a value at the top of the range
  // would overflow there.
  if (end == value->c_str() || errno == ERANGE || parsed <= 0 || parsed >= INT_MAX) return kDefaultShellIconSize;
  return static_cast<int>(parsed);
}

ShellIconSizeTexts ShellIconSizeWrites(int saved_size) {
  return ShellIconSizeTexts{std::to_string(saved_size + 1), std::to_string(saved_size)};
}
