#pragma once
// The user-profile service's texts: the request body, the refresh date kept
// in the user document, the 30-day rule, and the form of an answer that may
// be written to a log.
//
// Pure functions; any thread.
#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <string>

struct UserInfoRequest {
  std::string machine_id;
  std::string account;
  std::string domain;
  std::string application_id;
  std::string platform;  // "x64" or "x86"
};

// {"machine_id":"M", "email":"A", "domain":"D", "app_id":"P", "app_platform":"x86", "app_version":"1"}
// (a space after each comma, as the service has always received it). The
// values are JSON-escaped, so a quote in a value cannot change the request.
std::string UserInfoRequestBody(const UserInfoRequest& request);

// "2024-Aug-21": year, English three-letter month, day with two digits.
std::string UpdateTimeText(const boost::gregorian::date& day);

// True when `update_time` is a date of that form at most 30 days before
// `today`; false for an empty or unreadable text.
bool IsRecentUpdate(const std::string& update_time, const boost::gregorian::date& today);

// An answer as it may appear in a log: under every member whose name
// contains "token" or "cookie" (any case, at any depth) every value, also
// inside its arrays and objects, is replaced by "***"; text that is not JSON
// is described by its length only.
std::string RedactedForLog(const std::string& answer);
