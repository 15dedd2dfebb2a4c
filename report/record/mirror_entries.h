#pragma once
// The statistics' view of the mirrors: one JSON entry per probed or used
// mirror, the one-line summaries of each list, and the text of the reasons
// the engine gave a mirror up for the CDN.
//
// Pure functions; any thread.
#include <cstdint>
#include <string>
#include <vector>

#include "download/core/download_job.h"
#include "download/dispatch/switch_reason.h"
#include "report/record/json_object.h"

// A mirror the download used: its record, the kilobytes fetched from it, and
// the reasons it was switched to the CDN ("fail,timeOut,"; empty when never).
struct UsedMirror {
  UrlCfg mirror;
  uint64_t kilobytes = 0;
  std::string switch_reason;
};

// "repair", "timeOut", "fail" or "success_new".
const char* SwitchReasonText(SwitchReasonCode code);

// The distinct reasons of the records whose host is the mirror's host, in
// the order they first occur, each followed by ",": "timeOut,fail,". Empty
// when the engine never gave this mirror up for the CDN.
std::string SwitchReasonList(const UrlCfg& mirror, const std::vector<SwitchReason>& reasons);

// {"invalid","domain","ping_time","ping","is_full","cfg_file_size_kb","web_file_size_kb"}.
JsonPtr BuildProbedMirrorEntry(const UrlCfg& mirror);
// The probed entry's keys, then "download_file_size_kb", "switch_amazon",
// "switch_amazon_reason".
JsonPtr BuildUsedMirrorEntry(const UsedMirror& used);

// "(domain-..,invalid-..,ping_time-..,ping-..,is_full-..)" per mirror, no
// separator; is_full- is 1 for a mirror that is NOT full.
std::string ProbedMirrorSummary(const std::vector<UrlCfg>& mirrors);
// The same five values, then download_size- (1 when nothing was fetched),
// switch_amazon- (1 when switched) and switch_amazon_reason-.
std::string UsedMirrorSummary(const std::vector<UsedMirror>& used);
