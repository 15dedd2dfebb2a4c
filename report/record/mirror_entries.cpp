/*
 * Turns mirror records into JSON entries and into parenthesised text summaries. In both forms the
 * used variant builds on the probed one: BuildUsedMirrorEntry extends the probed entry, and both
 * summaries fill their first five values through FillMirrorValues. The used forms take the switch
 * reasons as ready text, in the shape SwitchReasonList produces.
 */
#include "report/record/mirror_entries.h"

#include <boost/format.hpp>

#include "report/record/statistics_keys.h"

namespace {

// The five values both summaries start with.
boost::format& FillMirrorValues(boost::format& format, const UrlCfg& mirror) {
  // Feeds %1% to %5% and returns the same format object, so a caller can go on with %6%.
  return format % mirror.host % (mirror.valid ? 0 : 1) % mirror.ping_time_ms % (mirror.ping_answered ? 1 : 0) %
         (mirror.network_not_full ? 1 : 0);
}

}  // namespace

const char* SwitchReasonText(SwitchReasonCode code) {
  switch (code) {
    case SwitchReasonCode::Repair:
      return "repair";
    case SwitchReasonCode::Stall:
      return "timeOut";
    case SwitchReasonCode::Failure:
      return "fail";
    case SwitchReasonCode::NewParallelRange:
      return "success_new";
  }
  // Reached only for a value outside the four cases; SwitchReasonList would then add a bare comma.
  return "";
}

std::string SwitchReasonList(const UrlCfg& mirror, const std::vector<SwitchReason>& reasons) {
  std::string list;
  std::vector<SwitchReasonCode> seen;
  for (const SwitchReason& record : reasons) {
    if (record.host != mirror.host) continue;
    bool already = false;
    // Records Stall, Failure, Stall for this host give "timeOut,fail,": the third finds its code
    // in `seen` and is skipped.
    for (SwitchReasonCode code : seen) already = already || code == record.reason;
    if (already) continue;
    seen.push_back(record.reason);
    list += SwitchReasonText(record.reason);
    list += ",";
  }
  return list;
}

JsonPtr BuildProbedMirrorEntry(const UrlCfg& mirror) {
  JsonPtr entry = NewJsonObject();
  AddJsonNumber(entry.get(), stats_key::kInvalid, mirror.valid ? 0 : 1);
  AddJsonText(entry.get(), stats_key::kDomain, mirror.host);
  AddJsonNumber(entry.get(), stats_key::kPingTime, mirror.ping_time_ms);
  AddJsonNumber(entry.get(), stats_key::kPing, mirror.ping_answered ? 1 : 0);
  // The flag is inverted here but not in the summaries, so a full mirror gives 1 in the entry and
  // 0 in the summary text.
  AddJsonNumber(entry.get(), stats_key::kIsFull, mirror.network_not_full ? 0 : 1);
  // The integer division comes before the cast, so sizes round down: 1535 bytes give 1, and
  // anything below 1024 gives 0.
  AddJsonNumber(entry.get(), stats_key::kCfgFileSizeKb, static_cast<double>(mirror.expected_size / 1024));
  AddJsonNumber(entry.get(), stats_key::kWebFileSizeKb, static_cast<double>(mirror.reported_size / 1024));
  return entry;
}

JsonPtr BuildUsedMirrorEntry(const UsedMirror& used) {
  JsonPtr entry = BuildProbedMirrorEntry(used.mirror);
  // Already in kilobytes, unlike the two byte sizes of the probed entry, so it is not divided.
  AddJsonNumber(entry.get(), stats_key::kDownloadFileSizeKb, static_cast<double>(used.kilobytes));
  AddJsonYesNo(entry.get(), stats_key::kSwitchAmazon, !used.switch_reason.empty());
  AddJsonText(entry.get(), stats_key::kSwitchAmazonReason, used.switch_reason);
  return entry;
}

std::string ProbedMirrorSummary(const std::vector<UrlCfg>& mirrors) {
  std::string summary;
  for (const UrlCfg& mirror : mirrors) {
    boost::format format("(domain-%1%,invalid-%2%,ping_time-%3%,ping-%4%,is_full-%5%)");
    summary += FillMirrorValues(format, mirror).str();
  }
  return summary;
}

std::string UsedMirrorSummary(const std::vector<UsedMirror>& used) {
  std::string summary;
  for (const UsedMirror& entry : used) {
    boost::format format(
        "(domain-%1%,invalid-%2%,ping_time-%3%,ping-%4%,is_full-%5%,download_size-%6%switch_amazon-%7%,"
        "switch_amazon_reason-%8%)");
    // Continues with %6% to %8%; the argument order must follow the format text. With 0 kilobytes
    // and the reason "fail," the values are 1, 1 and "fail,".
    FillMirrorValues(format, entry.mirror) % (entry.kilobytes == 0 ? 1 : 0) % (entry.switch_reason.empty() ? 0 : 1) %
        entry.switch_reason;
    summary += format.str();
  }
  return summary;
}
