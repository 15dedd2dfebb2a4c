#pragma once
// Makes the shell draw the product's new icons: the current user's "Shell
// Icon Size" is written one larger, every top-level window is told of the
// change, and after 200 ms the saved size is written back and told again.
// The shell rebuilds its icon cache on each change.
//
// Windows-only. Threads: worker threads (it sleeps 200 ms).

// HKCU key and value of the icon size.
constexpr const char* kWindowMetricsKey = "Control Panel\\Desktop\\WindowMetrics";
constexpr const char* kShellIconSizeValue = "Shell Icon Size";

#include <functional>

void RefreshShellIcons();
// The same with another pause between the two changes (tests look at the
// value there).
void RefreshShellIconsPausing(const std::function<void()>& pause);
