#pragma once
// The shell's icon cache is rebuilt when the icon size changes: the refresh
// writes the current user's "Shell Icon Size" one larger, tells every window,
// and writes it back. These are the figures; RefreshShellIcons
// (shell_icons_win.h) applies them.
//
// Pure functions: any thread may call them.
#include <optional>
#include <string>

// The size the shell uses when the value says nothing usable.
constexpr int kDefaultShellIconSize = 32;

// The saved size: the value parsed as a decimal integer; a missing value, or
// one that is not a positive number, counts as kDefaultShellIconSize.
int SavedShellIconSize(const std::optional<std::string>& value);

// The two texts written: the saved size + 1, then the saved size.
struct ShellIconSizeTexts {
  std::string bumped;
  std::string restored;
};
ShellIconSizeTexts ShellIconSizeWrites(int saved_size);
