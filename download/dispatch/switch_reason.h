#pragma once
// Why a range was given up for the CDN, recorded for the statistics only when
// the engine turns to the CDN for lack of another mirror.
#include <cstdint>
#include <string>

enum class SwitchReasonCode : int32_t {
  Repair = 0,            // "repair"
  Stall = 1,             // "timeOut"
  Failure = 2,           // "fail"
  NewParallelRange = 3,  // "success_new"
};

struct SwitchReason {
  std::string host;  // host of the URL that was given up
  SwitchReasonCode reason = SwitchReasonCode::Repair;
};
