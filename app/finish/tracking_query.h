#pragma once
// The tracking queries on every web address the setup program opens (the
// thank-you page, the licence agreement, the privacy page): who the machine
// and the user are (client query), which product, build and page the visit
// comes from (campaign query), and the distribution channel (app-source
// query). They are always inserted in that order.
//
// Insertion rule (InsertQuery): an address without "?" gets "?" + the query
// appended; otherwise the query's parameters and an "&" are inserted right
// after every "?", so the parameters already there follow them. As each
// query goes in right after the "?", the finished address reads app source,
// campaign, client, then the address's own parameters.
//
// Values that come from outside the program (machine identifier, account
// text, user token, app source) are URL-escaped so that none of them can end
// its parameter early or add one; the company name, product key and version
// are the program's own.
//
// Pure functions: any thread may call them.
#include <string>

// Inserts `query` (parameters joined by "&", no leading "?") into `url`.
// An empty query leaves the address unchanged.
std::string InsertQuery(const std::string& url, const std::string& query);

// "client_m=" + UrlEscape(Base64(machine id)); "&client_e=" + the account
// text encoded the same way when it is not empty; "&client_t=" + the escaped
// user token when it is not empty.
std::string ClientQuery(const std::string& machine_id, const std::string& account_text, const std::string& user_token);
std::string AppendClientQuery(const std::string& url, const std::string& machine_id, const std::string& account_text,
                              const std::string& user_token);

// The page an address is opened for, as its c_ad suffix.
enum class CampaignPageType {
  kNone = 0,        // no suffix
  kThankYou = 1,    // "_thankyou"
  kInstallOld = 2,  // "_intsall_old" (sic: the statistics side expects this spelling)
  kExtra = 3,       // "_" + the extra text
};

struct CampaignQuery {
  std::string company;       // GetCompanyName
  std::string product_key;   // GetProductKey
  bool is_x64_build = false;
  bool popup = false;        // the page opens by itself (true) or the user clicked (false)
  CampaignPageType page_type = CampaignPageType::kNone;
  std::string extra;         // used by kExtra only
  std::string version_text;  // "1.0.0.2"; sent without dots
};

// "c_bm=" company (lower case) "&c_app=" product key (lower case)
// "&c_sys=" x64|x86 "&c_dt=" popup|click "&c_wh=install", then, unless the
// address already contains "&c_ad=", "&c_ad=" company "_" product key and the
// page type's suffix, and finally "&c_ver=" the version without dots.
std::string CampaignQueryText(const std::string& url, const CampaignQuery& campaign);
std::string AppendCampaignQuery(const std::string& url, const CampaignQuery& campaign);

// The address as the setup log may show it: the value of every "client_t"
// parameter (the user token) is replaced by "***"; the rest is unchanged.
std::string TrackedUrlForLog(const std::string& url);

// "c_app_from=" + the escaped app source; nothing when the app source is empty.
std::string AppSourceQuery(const std::string& app_source);
std::string AppendAppSourceQuery(const std::string& url, const std::string& app_source);

// --- Whole addresses ----------------------------------------------------------

// Everything the three queries are made of, gathered once by the window.
struct TrackingFacts {
  std::string machine_id;    // GetMachineId
  std::string account_text;  // GetAccountText
  std::string user_token;    // the user token service's token
  std::string company;
  std::string product_key;
  bool is_x64_build = false;
  std::string version_text;  // the window's version text
  std::string app_source;
};

// The three queries inserted in order: client, campaign (popup, page type,
// extra from the arguments), app source.
std::string AppendTrackingQueries(const std::string& url, const TrackingFacts& facts, bool popup,
                                  CampaignPageType page_type, const std::string& extra = std::string());

// The thank-you page's base address for the build and the companion product.
struct ThankYouUrls {
  std::string plain;              // GetThankYouUrl
  std::string x64;                // GetThankYouUrlX64
  std::string companion;          // GetThankYouUrlCompanion
  std::string companion_x64;      // GetThankYouUrlCompanionX64
};
// The four addresses of the product configuration.
ThankYouUrls ConfiguredThankYouUrls();
std::string ChooseThankYouUrl(const ThankYouUrls& urls, bool companion_installed, bool is_x64_build);

// The thank-you page as opened after a new installation: the chosen base
// address + the version text, then the queries (popup; page type
// "install old" with the companion product present, else "thank you").
std::string ThankYouAddress(const ThankYouUrls& urls, bool companion_installed, const TrackingFacts& facts);

// The licence-agreement or privacy page the user clicked: `page_url`
// (GetTermsUrl or GetPrivacyUrl) + the version text, then the queries (a
// click, no page type, no extra).
std::string LinkAddress(const std::string& page_url, const TrackingFacts& facts);
