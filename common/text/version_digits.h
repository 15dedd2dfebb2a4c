#pragma once
// The product version as the statistics and the web addresses send it.
//
// Pure function: any thread.
#include <string>

// The version text without its dots: "1.0.0.2" gives "1002".
std::string VersionWithoutDots(const std::string& version_text);
