#pragma once
// The engine's progress snapshot (IDownloader::GetProgress) as the plain view
// the figures and the diagnostics rows read.
//
// Pure function over a copy: any thread.
#include "download/engine/idownloader.h"
#include "download/progress/progress_view.h"

ProgressView ProgressViewOf(const DownloadProgress& progress);
