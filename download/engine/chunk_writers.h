#pragma once
// Which mirrors delivered the bytes of a chunk, read from the engine's item
// map: items are never removed during a download, so every range that ever
// wrote into a chunk (planned, handed over, split or a repair) is there with
// its URL and how far it got.
//
// Pure functions over item copies: any thread may call them.
#include <cstdint>
#include <string>
#include <vector>

#include "download/transfer/download_item.h"

// The URLs of the items that wrote bytes first..last (inclusive), in id
// order, each once.
std::vector<std::string> ChunkWriters(const std::vector<DownloadItemInfo>& items, uint64_t first, uint64_t last);

// The URL of the item with the highest id that wrote bytes first..last;
// empty when none did.
std::string LatestChunkWriter(const std::vector<DownloadItemInfo>& items, uint64_t first, uint64_t last);
