/*
 * Asks the server of each usable slot for the package size, one slot after another, and sorts the
 * matches into ordinary mirrors and one CDN record, which the inherited trimming step then
 * combines.
 */
#include "download/engine/manifest_order_selector.h"

#include "download/mirrors/mirror_check.h"
#include "download/transfer/size_query.h"

namespace {
bool Cancelled(const MirrorCheckContext& context) { return context.cancelled && context.cancelled->load(); }
}  // namespace

ManifestOrderSelector::ManifestOrderSelector(std::vector<std::string> cdn_markers, std::string cdn_label)
    : CdnRulesSelector(CdnIdentity{std::move(cdn_markers), std::move(cdn_label)}) {}

MirrorCheckResult ManifestOrderSelector::CheckMirrors(const DownloadJob& job, const MirrorCheckContext& context) {
  MirrorCheckResult result;
  result.threads_per_url = job.threads_per_url;
  const ProxySettings proxy = context.proxy;
  const CurlRequestHook connection = ConnectionHook(proxy, context.trusted_ca_file);
  for (const UrlCfg& slot : job.urls) {
    UrlCfg record = slot;
    if (record.valid && !Cancelled(context)) {
      record.expected_size = static_cast<int64_t>(job.file_size);
      record.reported_size = GetDownloadFileLenth(record.url, kEngineSizeQueryLimits, connection, context.cancelled);
      // A negative size is rejected before the cast, which would turn -1 into
      // 18446744073709551615.
      record.valid = record.reported_size >= 0 && static_cast<uint64_t>(record.reported_size) == job.file_size;
      record.ping_answered = true;
      record.network_not_full = true;
      const bool cdn = IsCdnUrl(record.url);
      record.host = cdn && !Cdn().label.empty() ? Cdn().label : HostOfUrl(record.url);
      // The first matching CDN is set apart; a further one enters neither branch and appears only
      // in all_urls.
      if (record.valid && cdn && !result.cdn.valid) {
        result.cdn = record;
      } else if (record.valid && !cdn) {
        result.chosen.push_back(record);
      }
    } else {
      // After a cancel the remaining slots land here without a query, so they still get a record,
      // marked invalid.
      record.valid = false;
    }
    result.all_urls.push_back(record);
  }
  AddCdnAndTrim(result.chosen, result.cdn, result.threads_per_url);
  return result;
}
