/*
 * Picks an API server from a list filled in the map's key order. Callers take a position from
 * Choose, pass it to RequestUrl, and after a failure to MarkUnavailable before choosing again.
 * Entries are flagged, not erased, so positions stay valid.
 */
#include "download/webapi/api_host_picker.h"

ApiHostPicker::ApiHostPicker(const std::map<std::string, std::string>& urls, std::string preferred_region,
                             std::string index)
    : preferred_region_(std::move(preferred_region)), index_(std::move(index)) {
  for (const auto& [region, url] : urls) entries_.push_back(ApiHostEntry{region, url, true});
}

std::optional<size_t> ApiHostPicker::Choose() const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].available && entries_[i].region == preferred_region_) return i;
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].available) return i;
  }
  return std::nullopt;
}

// at() throws std::out_of_range for a position outside the list.
std::string ApiHostPicker::RequestUrl(size_t position) const {
  std::string url = entries_.at(position).url;
  if (!index_.empty()) url += "?index=" + index_;
  return url;
}

void ApiHostPicker::MarkUnavailable(size_t position) { entries_.at(position).available = false; }
