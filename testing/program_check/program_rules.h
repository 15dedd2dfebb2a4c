#pragma once
// What a shipped setup program must ask of the loader: nothing from its own
// folder at load time, and to run as the user who started it. Each check
// answers the problems it found, one text each; none means it passed.
#include <optional>
#include <string>
#include <vector>

#include "testing/program_check/program_image.h"

// True for a DLL that every supported Windows (7 to 11) loads only from its
// system folder: a KnownDLL there (and ntdll, which the loader maps itself).
// Case-insensitive.
bool IsKnownSystemDll(const std::string& name);

// One problem per load-time import that is not such a DLL.
std::vector<std::string> CheckLoadTimeImports(const ProgramImage& image);

// The application manifest: present, well-formed, asInvoker without UI
// access, Windows 7, 8, 8.1 and 10/11 supported, Common Controls 6, and
// declared unaware of the display's DPI (the window is laid out in fixed
// pixels).
std::vector<std::string> CheckManifest(const std::optional<std::string>& manifest);
