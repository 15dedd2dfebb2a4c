/*
 * Builds the addresses of the web pages the setup opens by adding client, campaign and app-source
 * parameters to a base address. ThankYouAddress and LinkAddress append the version text first,
 * then AppendTrackingQueries passes the address through three Append functions, each working on
 * the previous one's result. They all insert through InsertQuery, which puts new parameters in
 * front of those already there. TrackedUrlForLog takes a finished address and masks the user token
 * for the log.
 */
#include "app/finish/tracking_query.h"

#include "app/config/product_config_access.h"
#include "app/window/version_text.h"
#include "common/text/base64.h"
#include "common/text/url_escape.h"

namespace {

// The user token's parameter: written by ClientQuery, masked by TrackedUrlForLog.
constexpr char kUserTokenParameter[] = "client_t=";

// Changes only A to Z, so the result does not depend on the locale.
std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Base64 text can hold "+", "/" and "=", which have their own meaning in a query, so it is escaped
// as well.
std::string EncodedValue(const std::string& text) { return UrlEscape(Base64Encode(text)); }

std::string CampaignSuffix(CampaignPageType page_type, const std::string& extra) {
  switch (page_type) {
    case CampaignPageType::kThankYou:
      return "_thankyou";
    case CampaignPageType::kInstallOld:
      return "_intsall_old";
    case CampaignPageType::kExtra:
      return "_" + extra;
    case CampaignPageType::kNone:
      break;
  }
  return std::string();
}

}  // namespace

std::string InsertQuery(const std::string& url, const std::string& query) {
  if (query.empty()) return url;
  if (url.find('?') == std::string::npos) return url + "?" + query;
  std::string out;
  out.reserve(url.size() + query.size() + 2);
  for (char c : url) {
    out.push_back(c);
    // With the query "a=2", "p?x=1" becomes "p?a=2&x=1". The loop reads `url` and writes `out`, so
    // a "?" inside the query is not expanded again.
    if (c == '?') out += query + "&";
  }
  return out;
}

std::string ClientQuery(const std::string& machine_id, const std::string& account_text, const std::string& user_token) {
  std::string query = "client_m=" + EncodedValue(machine_id);
  if (!account_text.empty()) query += "&client_e=" + EncodedValue(account_text);
  // The token is escaped but not Base64-encoded, unlike the two values before it.
  if (!user_token.empty()) query += std::string("&") + kUserTokenParameter + UrlEscape(user_token);
  return query;
}

std::string AppendClientQuery(const std::string& url, const std::string& machine_id, const std::string& account_text,
                              const std::string& user_token) {
  return InsertQuery(url, ClientQuery(machine_id, account_text, user_token));
}

std::string CampaignQueryText(const std::string& url, const CampaignQuery& campaign) {
  std::string query = "c_bm=" + AsciiLower(campaign.company);
  query += "&c_app=" + AsciiLower(campaign.product_key);
  query += campaign.is_x64_build ? "&c_sys=x64" : "&c_sys=x86";
  query += campaign.popup ? "&c_dt=popup" : "&c_dt=click";
  query += "&c_wh=install";
  // An address that brings its own c_ad keeps it. The search includes the "&", so a leading
  // "?c_ad=x" is found only after another query has been inserted before it, as
  // AppendTrackingQueries does with the client query.
  if (url.find("&c_ad=") == std::string::npos) {
    // Company and product key keep their letter case here, while c_bm and c_app above are lower
    // case.
    query += "&c_ad=" + campaign.company + "_" + campaign.product_key +
             CampaignSuffix(campaign.page_type, campaign.extra);
  }
  query += "&c_ver=" + VersionWithoutDots(campaign.version_text);
  return query;
}

std::string AppendCampaignQuery(const std::string& url, const CampaignQuery& campaign) {
  return InsertQuery(url, CampaignQueryText(url, campaign));
}

std::string TrackedUrlForLog(const std::string& url) {
  const std::string name = kUserTokenParameter;
  std::string out = url;
  size_t at = 0;
  while ((at = out.find(name, at)) != std::string::npos) {
    // A longer name that merely ends the same way, such as "my_client_t=", is another parameter
    // and keeps its value.
    const bool whole_name = at > 0 && (out[at - 1] == '?' || out[at - 1] == '&');
    at += name.size();
    if (!whole_name) continue;
    size_t end = out.find_first_of("&#", at);
    if (end == std::string::npos) end = out.size();
    // "p?client_t=abc&x=1" becomes "p?client_t=***&x=1". `at` stays at the start of the value, and
    // the next search goes on from the mask, which cannot match the name.
    out.replace(at, end - at, "***");
  }
  return out;
}

std::string AppSourceQuery(const std::string& app_source) {
  if (app_source.empty()) return std::string();
  return "c_app_from=" + UrlEscape(app_source);
}

std::string AppendAppSourceQuery(const std::string& url, const std::string& app_source) {
  return InsertQuery(url, AppSourceQuery(app_source));
}

std::string AppendTrackingQueries(const std::string& url, const TrackingFacts& facts, bool popup,
                                  CampaignPageType page_type, const std::string& extra) {
  std::string address = AppendClientQuery(url, facts.machine_id, facts.account_text, facts.user_token);
  // The values are matched to the fields by position, so a change in the order of CampaignQuery's
  // fields must be repeated here; swapped strings would still compile.
  CampaignQuery campaign{facts.company, facts.product_key, facts.is_x64_build, popup, page_type, extra,
                         facts.version_text};
  address = AppendCampaignQuery(address, campaign);
  return AppendAppSourceQuery(address, facts.app_source);
}

ThankYouUrls ConfiguredThankYouUrls() {
  // Also filled by position: plain, x64, companion, companion_x64.
  return ThankYouUrls{GetThankYouUrl(), GetThankYouUrlX64(), GetThankYouUrlCompanion(), GetThankYouUrlCompanionX64()};
}

std::string ChooseThankYouUrl(const ThankYouUrls& urls, bool companion_installed, bool is_x64_build) {
  if (companion_installed) return is_x64_build ? urls.companion_x64 : urls.companion;
  return is_x64_build ? urls.x64 : urls.plain;
}

std::string ThankYouAddress(const ThankYouUrls& urls, bool companion_installed, const TrackingFacts& facts) {
  // The version is joined to the base without a separator, and before the queries: added later to
  // a base without "?", it would run into the last client parameter's value.
  std::string base = ChooseThankYouUrl(urls, companion_installed, facts.is_x64_build) + facts.version_text;
  CampaignPageType page_type = companion_installed ? CampaignPageType::kInstallOld : CampaignPageType::kThankYou;
  return AppendTrackingQueries(base, facts, /*popup=*/true, page_type);
}

std::string LinkAddress(const std::string& page_url, const TrackingFacts& facts) {
  return AppendTrackingQueries(page_url + facts.version_text, facts, /*popup=*/false, CampaignPageType::kNone);
}
