#pragma once
// The engine's item map: every byte range of the current download by id.
// Ids are the number of items already in the table, so they run 0, 1, 2, ...
// and are never reused; items are never removed during a download.
//
// Threads: every method may be called from any thread. An item is built
// completely before it becomes visible, so no reader sees a half-inserted
// item. Readers get shared pointers and may keep using an item after the
// table was cleared.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "download/transfer/download_item.h"

using DownloadItemPtr = std::shared_ptr<DownloadItem>;

class ItemTable {
 public:
  // A new item for bytes first..last (inclusive) with the next id.
  DownloadItemPtr Add(const std::string& url, uint64_t first, uint64_t last, uint32_t now,
                      ItemOrigin origin = ItemOrigin());
  // Whether `item` is one of this table's items (not one of a download that
  // was cleared away).
  bool Holds(const DownloadItemPtr& item) const;

  size_t Count() const;
  DownloadItemPtr Get(int32_t id) const;  // empty when there is no such id
  std::vector<DownloadItemPtr> Items() const;  // in id order
  std::vector<DownloadItemInfo> Snapshot() const;  // copies, in id order
  bool AnyTransferRunning(int32_t* first_id) const;
  // A failed item whose range is not complete yet (the dispatcher has still
  // to hand it over).
  bool AnyIncompleteFailure(int32_t* first_id) const;
  // Sets every item's status (the engine was stopped or the download ended).
  void SetAllStatuses(int32_t status);
  // Sets `to` on every item whose status is `from`.
  void ChangeAllStatuses(int32_t from, int32_t to);
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<DownloadItemPtr> items_;  // index == id
};
