#pragma once
// The statistics endpoint is chosen by the region of the system's default
// language, so reports from Japan and the German-speaking countries reach the
// servers near them.
//
// Threads: pure; any thread.
#include <cstdint>
#include <string>

#include "app/config/deployment.h"

// Primary language 17 (Japanese) -> the Japanese endpoint, 7 (German, every
// region) -> the German one, anything else -> the default endpoint.
const std::string& StatsUrlForLanguage(uint16_t lang_id, const Deployment& deployment);
