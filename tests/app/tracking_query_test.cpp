// The tracking queries on the thank-you, licence and privacy addresses.
#include <gtest/gtest.h>

#include <string>

#include "app/finish/tracking_query.h"

namespace {

// Compares strings built by the tracking functions, from single parameters up to whole addresses.
// The early tests cover InsertQuery and the client, campaign and app source queries one by one;
// the later ones check how ThankYouAddress and LinkAddress combine them with the version text.
// Inserted parameters go directly behind the question mark, so the address's own parameters end up
// last. Campaign and Facts supply fixed product data, which lets a case spell out just what it
// varies.
const std::string kMachine = "00:11:22:33:44:55";
// The 17 bytes of kMachine leave two over after five groups of three, so Base64 gives 24
// characters with one "=" at the end, and that becomes %3D.
const std::string kMachineEncoded = "MDA6MTE6MjI6MzM6NDQ6NTU%3D";  // Base64, then "=" escaped

struct InsertCase {
  const char* url;
  const char* query;
  const char* expected;
};

class InsertQueryTest : public testing::TestWithParam<InsertCase> {};

TEST_P(InsertQueryTest, Inserts) { EXPECT_EQ(InsertQuery(GetParam().url, GetParam().query), GetParam().expected); }

// With a question mark present, the query and an "&" go right behind it: "p?s=x" becomes
// "p?a=1&s=x", and a bare "p?" ends in "&". Without one, "?" and the query are appended and no "&"
// follows. An empty query must leave the address as it was.
INSTANTIATE_TEST_SUITE_P(
    Addresses, InsertQueryTest,
    testing::Values(InsertCase{"http://h/p", "a=1", "http://h/p?a=1"},
                    InsertCase{"http://h/p?s=x", "a=1", "http://h/p?a=1&s=x"},
                    InsertCase{"http://h/p?", "a=1", "http://h/p?a=1&"},
                    // Every "?" gets the parameters.
                    InsertCase{"http://h/p?s=x?y", "a=1", "http://h/p?a=1&s=x?a=1&y"},
                    InsertCase{"http://h/p?s=x", "", "http://h/p?s=x"}));

TEST(ClientQueryTest, EncodesMachineAndAccountAndEscapesTheToken) {
  EXPECT_EQ(ClientQuery(kMachine, "", ""), "client_m=" + kMachineEncoded);
  // The account has 16 bytes, one more than five groups of three, hence two "=" and %3D twice.
  EXPECT_EQ(ClientQuery(kMachine, "user@example.com", ""),
            "client_m=" + kMachineEncoded + "&client_e=dXNlckBleGFtcGxlLmNvbQ%3D%3D");
  // The token is escaped but not Base64 encoded, so letters, digits and "-", "_", ".", "~" come
  // through unchanged.
  EXPECT_EQ(ClientQuery(kMachine, "", "tok-123_abc.~"), "client_m=" + kMachineEncoded + "&client_t=tok-123_abc.~");
  // A token from the service cannot end its parameter or add one.
  EXPECT_EQ(ClientQuery(kMachine, "", "a&c_ad=x b"), "client_m=" + kMachineEncoded + "&client_t=a%26c_ad%3Dx+b");
  // client_m is written even for an empty machine id, while an empty account or token drops its
  // parameter altogether.
  EXPECT_EQ(ClientQuery("", "", ""), "client_m=");
}

// The mixed case of the names is deliberate input: c_bm and c_app must come out in lower case,
// while c_ad keeps the case given here.
CampaignQuery Campaign(bool x64, bool popup, CampaignPageType type, const std::string& extra = "") {
  return CampaignQuery{"NorvikAI", "Norvik_Screen_Recorder", x64, popup, type, extra, "1.0.0.2"};
}

struct CampaignCase {
  const char* what;
  const char* url;
  CampaignQuery campaign;
  const char* expected_query;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CampaignCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const CampaignCase& c, std::ostream* os) { *os << c.what; }

class CampaignQueryTest : public testing::TestWithParam<CampaignCase> {};

TEST_P(CampaignQueryTest, Builds) {
  // The address is an input because a c_ad already in it suppresses the generated one; the result
  // is the query alone, without the address.
  EXPECT_EQ(CampaignQueryText(GetParam().url, GetParam().campaign), GetParam().expected_query);
}

// Each flag moves one parameter: x64 sets c_sys to x64 or x86, popup sets c_dt to popup or click,
// and the page type picks the ending of c_ad. kNone adds no ending, and kExtra adds "_" and the
// extra text, here "_banner".
INSTANTIATE_TEST_SUITE_P(
    Cases, CampaignQueryTest,
    testing::Values(
        CampaignCase{"thank-you popup x64", "http://h/t.htm", Campaign(true, true, CampaignPageType::kThankYou),
                     "c_bm=norvikai&c_app=norvik_screen_recorder&c_sys=x64&c_dt=popup&c_wh=install"
                     "&c_ad=NorvikAI_Norvik_Screen_Recorder_thankyou&c_ver=1002"},
        CampaignCase{"old install", "http://h/t.htm", Campaign(false, true, CampaignPageType::kInstallOld),
                     "c_bm=norvikai&c_app=norvik_screen_recorder&c_sys=x86&c_dt=popup&c_wh=install"
                     "&c_ad=NorvikAI_Norvik_Screen_Recorder_intsall_old&c_ver=1002"},
        CampaignCase{"click, no page type", "http://h/t.htm", Campaign(false, false, CampaignPageType::kNone),
                     "c_bm=norvikai&c_app=norvik_screen_recorder&c_sys=x86&c_dt=click&c_wh=install"
                     "&c_ad=NorvikAI_Norvik_Screen_Recorder&c_ver=1002"},
        CampaignCase{"extra text", "http://h/t.htm", Campaign(false, false, CampaignPageType::kExtra, "banner"),
                     "c_bm=norvikai&c_app=norvik_screen_recorder&c_sys=x86&c_dt=click&c_wh=install"
                     "&c_ad=NorvikAI_Norvik_Screen_Recorder_banner&c_ver=1002"},
        CampaignCase{"address already has c_ad", "http://h/t.htm?s=a&c_ad=mine",
                     Campaign(true, true, CampaignPageType::kThankYou),
                     "c_bm=norvikai&c_app=norvik_screen_recorder&c_sys=x64&c_dt=popup&c_wh=install&c_ver=1002"}));

TEST(CampaignQueryTest, AnAddressWithC_adGetsNoSecondOne) {
  std::string url = AppendCampaignQuery("http://h/t.htm?s=a&c_ad=mine", Campaign(true, true, CampaignPageType::kThankYou));
  // A second c_ad would make the first and the last match differ.
  EXPECT_EQ(url.find("c_ad="), url.rfind("c_ad="));
}

TEST(AppSourceQueryTest, EmptyAppSourceAddsNothing) {
  EXPECT_EQ(AppendAppSourceQuery("http://h/t.htm?s=a", ""), "http://h/t.htm?s=a");
  EXPECT_EQ(AppendAppSourceQuery("http://h/t.htm", ""), "http://h/t.htm");
  // The new parameter goes ahead of s=a, by the same insertion rule as for the other queries.
  EXPECT_EQ(AppendAppSourceQuery("http://h/t.htm?s=a", "partner_a"), "http://h/t.htm?c_app_from=partner_a&s=a");
  // The app source comes from the setup file's name.
  EXPECT_EQ(AppSourceQuery("a&b c"), "c_app_from=a%26b+c");
}

// The setup log shows tracked addresses without the user token.
TEST(TrackedUrlForLogTest, HidesEveryTokenValueAndNothingElse) {
  // The name counts only right behind "?" or "&", so xclient_t and the client_t inside the value
  // of s stay readable. The value runs to the next "&" or "#" or to the end; an escaped %26 does
  // not end it, so "tok%26x" is hidden whole. An empty value is masked too.
  const struct {
    const char* url;
    const char* logged;
  } cases[] = {
      {"http://h/t.htm?c_ver=1002&client_m=TQ%3D%3D&client_t=tok-1&s=a",
       "http://h/t.htm?c_ver=1002&client_m=TQ%3D%3D&client_t=***&s=a"},
      {"http://h/t.htm?client_t=tok%26x", "http://h/t.htm?client_t=***"},
      {"http://h/t.htm?client_t=tok#top", "http://h/t.htm?client_t=***#top"},
      {"http://h/t.htm?client_t=&s=a", "http://h/t.htm?client_t=***&s=a"},
      {"http://h/a.htm?client_t=1&b.htm?client_t=2", "http://h/a.htm?client_t=***&b.htm?client_t=***"},
      {"http://h/t.htm?xclient_t=keep&s=client_t=keep", "http://h/t.htm?xclient_t=keep&s=client_t=keep"},
      {"http://h/t.htm?client_m=TQ%3D%3D&s=a", "http://h/t.htm?client_m=TQ%3D%3D&s=a"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TrackedUrlForLog(c.url), c.logged) << c.url;
  // The token of a real client query is hidden.
  const std::string address = AppendClientQuery("http://h/t.htm?s=a", kMachine, "", "secret token");
  // The search is for one word because the space is escaped on the way into the address; the raw
  // token would not be found even if nothing were masked.
  EXPECT_EQ(TrackedUrlForLog(address).find("secret"), std::string::npos) << TrackedUrlForLog(address);
}

// user_token keeps its default, so no client_t is expected unless a test sets one. The product key
// is already in lower case, which is why c_ad reads differently here than in the campaign cases.
TrackingFacts Facts(const std::string& app_source) {
  TrackingFacts facts;
  facts.machine_id = kMachine;
  facts.company = "NorvikAI";
  facts.product_key = "norvik_screen_recorder";
  facts.is_x64_build = true;
  facts.version_text = "1.0.0.2";
  facts.app_source = app_source;
  return facts;
}

TEST(ThankYouAddressTest, VersionAppendedThenAllThreeQueriesBeforeTheOwnParameters) {
  ThankYouUrls urls{"http://h/thankyou.htm?s=a&v=", "http://h/thankyou.htm?s=a&x64=1&v=", "http://h/c.htm?v=",
                    "http://h/c64.htm?v="};
  // Facts describes a 64-bit build and no companion is installed, so the second address is taken.
  // The version text completes its open "v=", and the three queries go between "?" and "s=a".
  std::string address = ThankYouAddress(urls, /*companion_installed=*/false, Facts("official"));
  EXPECT_EQ(address,
            "http://h/thankyou.htm?c_app_from=official&c_bm=norvikai&c_app=norvik_screen_recorder&c_sys=x64"
            "&c_dt=popup&c_wh=install&c_ad=NorvikAI_norvik_screen_recorder_thankyou&c_ver=1002&client_m=" +
                kMachineEncoded + "&s=a&x64=1&v=1.0.0.2");
  // The campaign query ends in c_ver=1002 and one "&"; the address's own
  // parameters with the version text still follow.
  EXPECT_NE(address.find("&c_ver=1002&client_m="), std::string::npos);
  // The version occurs in two forms: without dots as c_ver=1002 and in full behind the address's
  // own "v=".
  const std::string own = "&s=a&x64=1&v=1.0.0.2";
  EXPECT_EQ(address.compare(address.size() - own.size(), own.size(), own), 0);
}

TEST(ThankYouAddressTest, ChoosesTheAddressByCompanionAndBuild) {
  ThankYouUrls urls{"p", "p64", "c", "c64"};
  EXPECT_EQ(ChooseThankYouUrl(urls, false, false), "p");
  EXPECT_EQ(ChooseThankYouUrl(urls, false, true), "p64");
  EXPECT_EQ(ChooseThankYouUrl(urls, true, false), "c");
  EXPECT_EQ(ChooseThankYouUrl(urls, true, true), "c64");
  std::string address = ThankYouAddress(urls, /*companion_installed=*/true, Facts(""));
  // Searching backwards from position 0 can match only at the start, so this is a "begins with"
  // test.
  EXPECT_EQ(address.rfind("c64", 0), 0u);
  // An installed companion changes the page type as well as the address: the ending is no longer
  // "thankyou".
  EXPECT_NE(address.find("&c_ad=NorvikAI_norvik_screen_recorder_intsall_old&"), std::string::npos);
  EXPECT_EQ(address.find("c_app_from"), std::string::npos);
}

TEST(LinkAddressTest, TermsLinkIsAClickWithoutPageType) {
  // A link differs from the thank-you page in two parameters: c_dt is click, and c_ad has no
  // ending.
  std::string address = LinkAddress("http://h/terms-of-use.htm?s=a&v=", Facts("partner_a"));
  EXPECT_EQ(address,
            "http://h/terms-of-use.htm?c_app_from=partner_a&c_bm=norvikai&c_app=norvik_screen_recorder&c_sys=x64"
            "&c_dt=click&c_wh=install&c_ad=NorvikAI_norvik_screen_recorder&c_ver=1002&client_m=" +
                kMachineEncoded + "&s=a&v=1.0.0.2");
}

TEST(LinkAddressTest, AnAddressWithoutQuestionMarkStartsOne) {
  TrackingFacts facts = Facts("");
  facts.user_token = "T1";
  EXPECT_EQ(LinkAddress("http://h/privacy/", facts),
            "http://h/privacy/1.0.0.2?c_bm=norvikai&c_app=norvik_screen_recorder&c_sys=x64&c_dt=click&c_wh=install"
            "&c_ad=NorvikAI_norvik_screen_recorder&c_ver=1002&client_m=" +
                kMachineEncoded + "&client_t=T1");
}

}  // namespace
