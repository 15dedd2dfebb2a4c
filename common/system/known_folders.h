#pragma once
// The user's known folders. On Windows they come from the shell; elsewhere
// they live under $HOME ("Documents", "AppData/Roaming") so that tests can
// point HOME at a scratch folder. An empty result means the folder is unknown.
#include <string>

std::wstring DocumentsFolder();
std::wstring RoamingAppDataFolder();
std::wstring TempFolder();

// The separator of path texts on this platform (L'\\' on Windows).
wchar_t PathSeparator();
