#include "download/engine/manifest_order_selector.h"

#include "common/log/ilog.h"
#include "download/transfer/size_query.h"

namespace {
constexpr size_t kMirrorListLimit = 5;
constexpr size_t kFewMirrors = 2;
constexpr int32_t kThreadsOnCdnAlone = 5;
constexpr char kDownloadPathMarker[] = "/download/";
constexpr char kFixedCdnMarker[] = "//dl.";

bool Cancelled(const MirrorCheckContext& context) { return context.cancelled && context.cancelled->load(); }
}  // namespace

ManifestOrderSelector::ManifestOrderSelector(std::vector<std::string> cdn_markers, std::string cdn_label)
    : cdn_markers_(std::move(cdn_markers)), cdn_label_(std::move(cdn_label)) {}

bool ManifestOrderSelector::IsCdnUrl(const std::string& url) const {
  if (url.find(kFixedCdnMarker) != std::string::npos) return true;
  if (!cdn_label_.empty() && url.find(cdn_label_) != std::string::npos) return true;
  for (const std::string& marker : cdn_markers_) {
    if (!marker.empty() && url.find(marker) != std::string::npos) return true;
  }
  return false;
}

std::string ManifestOrderSelector::HostOfUrl(const std::string& url) const {
  const std::string scheme = url.find("https://") != std::string::npos ? "https://" : "http://";
  const size_t scheme_at = url.find(scheme);
  const size_t path_at = url.find(kDownloadPathMarker);
  if (scheme_at == std::string::npos || path_at == std::string::npos) return "";
  const size_t host_at = scheme_at + scheme.size();
  if (path_at < host_at) return "";
  return url.substr(host_at, path_at - host_at);
}

std::string ManifestOrderSelector::BestUrl(const std::vector<DownloadItemInfo>& items, const std::string& avoid) const {
  const DownloadItemInfo* best = nullptr;
  uint32_t best_speed = 0;
  for (const DownloadItemInfo& item : items) {
    if (item.status != E_Status_Runing && item.status != E_Status_Succeed && item.status != E_Status_StopByDispatch) {
      continue;
    }
    if (!avoid.empty() && item.url == avoid) continue;
    if (item.speed > best_speed) {
      best = &item;
      best_speed = item.speed;
    }
  }
  return best ? best->url : std::string();
}

MirrorCheckResult ManifestOrderSelector::CheckMirrors(const DownloadJob& job, const MirrorCheckContext& context) {
  MirrorCheckResult result;
  result.threads_per_url = job.threads_per_url;
  std::vector<UrlCfg> ordered;
  for (const UrlCfg& slot : job.urls) {
    UrlCfg record = slot;
    if (record.valid && !Cancelled(context)) {
      record.expected_size = static_cast<int64_t>(job.file_size);
      const uint64_t reported = GetDownloadFileLenth(record.url, context.proxy);
      record.reported_size = reported == UINT64_MAX ? -1 : static_cast<int64_t>(reported);
      record.valid = reported == job.file_size;
      record.ping_answered = true;
      record.network_not_full = true;
      const bool cdn = IsCdnUrl(record.url);
      record.host = cdn && !cdn_label_.empty() ? cdn_label_ : HostOfUrl(record.url);
      if (record.valid && cdn && !result.cdn.valid) {
        result.cdn = record;
      } else if (record.valid && !cdn) {
        ordered.push_back(record);
      }
    } else {
      record.valid = false;
    }
    result.all_urls.push_back(record);
  }
  ApplyMirrorListRules(&result, std::move(ordered));
  return result;
}

void ApplyMirrorListRules(MirrorCheckResult* result, std::vector<UrlCfg> ordered) {
  result->chosen = std::move(ordered);
  if (result->chosen.empty()) {
    LogPrintf("Download_CheckDownload: Warring, m_vecUrlCfg.size() <= 0.\n");
    LogPrintf("Download_CheckDownload: Using Ama now.\n");
    if (result->cdn.valid) {
      result->chosen.push_back(result->cdn);
      result->threads_per_url = kThreadsOnCdnAlone;
    } else {
      LogPrintf("Download_CheckDownload: ERROR : con't find Ama now.\n");
    }
  } else if (result->chosen.size() <= kFewMirrors) {
    LogPrintf("Download_CheckDownload: Warring, m_vecUrlCfg.size() <= 2.\n");
    if (result->cdn.valid) {
      result->chosen.push_back(result->cdn);
      LogPrintf("Download_CheckDownload: Add Ama now.\n");
    } else {
      LogPrintf("Download_CheckDownload: Add Ama fail.\n");
    }
  }
  if (result->chosen.size() > kMirrorListLimit) result->chosen.resize(kMirrorListLimit);
}
