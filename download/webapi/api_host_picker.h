#pragma once
// ApiHostPicker: which regional web API server a request goes to. Entries
// are ordered by region key ("ENU", "GER", "JPN"); the preferred region is
// taken while it is available, otherwise the first available entry in that
// order. A server that failed a transfer is out of the choice for the rest
// of the picker's life.
//
// Threads: belongs to its client's thread.
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ApiHostEntry {
  std::string region;
  std::string url;  // API base + API name + "/"
  bool available = true;
};

class ApiHostPicker {
 public:
  // `urls` maps region keys to their URLs; `index` is sent as "?index=".
  ApiHostPicker(const std::map<std::string, std::string>& urls, std::string preferred_region, std::string index = {});

  void SetIndex(std::string index) { index_ = std::move(index); }
  const std::string& Index() const { return index_; }

  // The position of the chosen entry; none when no entry is available.
  std::optional<size_t> Choose() const;
  // The entry's URL with "?index=" and the index appended when it is set.
  std::string RequestUrl(size_t position) const;
  void MarkUnavailable(size_t position);

  const std::vector<ApiHostEntry>& Entries() const { return entries_; }

 private:
  std::vector<ApiHostEntry> entries_;
  std::string preferred_region_;
  std::string index_;
};
