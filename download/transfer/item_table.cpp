/*
 * Keeps the items in a vector under one mutex, each at the index equal to its id, so a lookup
 * needs no search. The mutex guards the list, not the items: their atomic fields go on changing
 * during a scan. An answer about running or failed items can therefore be out of date once it is
 * returned.
 */
#include "download/transfer/item_table.h"

DownloadItemPtr ItemTable::Add(const std::string& url, uint64_t first, uint64_t last, uint32_t now,
                               ItemOrigin origin) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The id is taken from the size under the same lock as the push; otherwise two callers could get
  // the same id.
  auto item =
      std::make_shared<DownloadItem>(static_cast<int32_t>(items_.size()), url, first, last, now, std::move(origin));
  items_.push_back(item);
  return item;
}

bool ItemTable::Holds(const DownloadItemPtr& item) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The id alone proves nothing, since ids restart at 0 after Clear; an old item 0 differs from
  // the new one by its pointer.
  return item && item->id >= 0 && static_cast<size_t>(item->id) < items_.size() &&
         items_[static_cast<size_t>(item->id)] == item;
}

size_t ItemTable::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return items_.size();
}

DownloadItemPtr ItemTable::Get(int32_t id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (id < 0 || static_cast<size_t>(id) >= items_.size()) return nullptr;
  return items_[static_cast<size_t>(id)];
}

std::vector<DownloadItemPtr> ItemTable::Items() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return items_;
}

std::vector<DownloadItemInfo> ItemTable::Snapshot() const {
  std::vector<DownloadItemInfo> infos;
  // Items() has released the mutex before the loop runs, so copying the strings does not hold up
  // other callers.
  for (const DownloadItemPtr& item : Items()) infos.push_back(item->Info());
  return infos;
}

bool ItemTable::AnyTransferRunning(int32_t* first_id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const DownloadItemPtr& item : items_) {
    if (item->transfer_running.load()) {
      if (first_id) *first_id = item->id;
      return true;
    }
  }
  return false;
}

bool ItemTable::AnyIncompleteFailure(int32_t* first_id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const DownloadItemPtr& item : items_) {
    // `end` is inclusive: a failed item for bytes 0-99 counts as incomplete up to `current` 99 and
    // no longer at 100.
    if (item->status.load() == E_Status_Fail && item->current.load() < item->end.load() + 1) {
      if (first_id) *first_id = item->id;
      return true;
    }
  }
  return false;
}

void ItemTable::SetAllStatuses(int32_t status) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const DownloadItemPtr& item : items_) item->status.store(status);
}

void ItemTable::ChangeAllStatuses(int32_t from, int32_t to) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Compares and sets in one atomic step, so a result the worker stores meanwhile is not
  // overwritten.
  for (const DownloadItemPtr& item : items_) item->ChangeStatus(from, to);
}

void ItemTable::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Drops only the table's references; a worker that still holds its pointer keeps its item alive.
  items_.clear();
}
