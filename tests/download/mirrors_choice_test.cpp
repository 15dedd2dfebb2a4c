// How the engine reads mirror URLs (CDN or not, host) and chooses the
// fastest other mirror while ranges are in flight.
#include <gtest/gtest.h>

#include "download/mirrors/mirror_choice.h"
#include "download/mirrors/mirror_url.h"

namespace {

// Markers shaped like the two deployments': the demo's loopback CDN and the
// maker's provider domain, provider fragment and download host.
CdnIdentity DemoCdn() { return CdnIdentity{{"//127.0.0.11/", "//127.0.0.11/", "//127.0.0.11/"}, "//127.0.0.11/"}; }
CdnIdentity MakerCdn() {
  return CdnIdentity{{"norvik-cdn.com", ".nvkcdn.", "download.norvik-ai.com"}, "norvik-cdn.com"};
}

struct CdnCase {
  const char* url;
  bool demo;
  bool maker;
};

TEST(MirrorUrlTest, RecognisesCdnUrlsByMarkerText) {
  const CdnCase cases[] = {
      {"http://127.0.0.11/download/Setup.exe", true, false},
      {"http://127.0.0.2/download/Setup.exe", false, false},
      // Another address that only starts like the CDN's is not the CDN.
      {"http://127.0.0.110/download/Setup.exe", false, false},
      // "//dl." is the one rule every deployment shares.
      {"https://dl.norvik-ai.com/download/Setup.exe", true, true},
      {"https://mirror-dl.example/download/Setup.exe", false, false},
      {"https://a1.nvkcdn.net/download/Setup.exe", false, true},
      {"https://download.norvik-ai.com/x/Setup.exe", false, true},
      // The label given to the CDN record is recognised as well.
      {"norvik-cdn.com", false, true},
      {"//127.0.0.11/", true, false},
      {"", false, false},
  };
  for (const CdnCase& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(IsCdnUrl(c.url, DemoCdn()), c.demo);
    EXPECT_EQ(IsCdnUrl(c.url, MakerCdn()), c.maker);
  }
}

TEST(MirrorUrlTest, EmptyMarkersMatchNothing) {
  const CdnIdentity none{{"", ""}, ""};
  EXPECT_FALSE(IsCdnUrl("http://127.0.0.2/download/a", none));
  EXPECT_TRUE(IsCdnUrl("http://dl.example/download/a", none));
}

TEST(MirrorUrlTest, HostIsTheTextBetweenSchemeAndDownloadFolder) {
  const struct {
    const char* url;
    const char* host;
  } cases[] = {
      {"http://127.0.0.2/download/Setup.exe", "127.0.0.2"},
      {"https://mirror.example.com/download/Setup.exe", "mirror.example.com"},
      {"http://127.0.0.2:8080/download/Setup.exe", "127.0.0.2:8080"},
      // "https://" is the scheme marker when it occurs anywhere, and here the
      // first "/download/" comes before its end.
      {"http://a.example/download/?from=https://b.example/download/x", ""},
      {"http://a.example/?to=https://b.example/download/x", "b.example"},
      {"http://mirror.example/files/Setup.exe", ""},  // no "/download/"
      {"mirror.example/download/Setup.exe", ""},      // no scheme
      {"/download/http://mirror.example/x", ""},      // "/download/" first
      {"http:///download/Setup.exe", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(UrlHost(c.url), c.host);
  }
}

constexpr const char* kA = "http://127.0.0.2/download/p";
constexpr const char* kB = "http://127.0.0.3/download/p";
constexpr const char* kC = "http://127.0.0.4/download/p";
constexpr const char* kCdn = "http://127.0.0.11/download/p";

struct BestUrlCase {
  const char* name;
  std::vector<ItemSpeedView> items;
  const char* avoid;     // nullptr: none
  const char* expected;  // nullptr: none
  bool expected_cdn;
};

TEST(MirrorChoiceTest, ChoosesTheFastestEligibleOtherMirror) {
  const BestUrlCase cases[] = {
      {"fastest running wins", {{0, kChoiceStatusRunning, 100, kA}, {1, kChoiceStatusRunning, 300, kB}}, nullptr, kB,
       false},
      {"the avoided URL is skipped",
       {{0, kChoiceStatusRunning, 100, kA}, {1, kChoiceStatusRunning, 300, kB}},
       kB,
       kA,
       false},
      {"succeeded and stopped items count",
       {{0, kChoiceStatusSucceed, 50, kA}, {1, kChoiceStatusStopByDispatch, 70, kB}},
       nullptr,
       kB,
       false},
      {"failed and replaced items do not count",
       {{0, kChoiceStatusFail, 900, kA}, {1, kChoiceStatusReplaced, 800, kB}, {2, kChoiceStatusRunning, 1, kC}},
       nullptr,
       kC,
       false},
      {"speed 0 is never chosen", {{0, kChoiceStatusRunning, 0, kA}, {1, kChoiceStatusSucceed, 0, kB}}, nullptr,
       nullptr, false},
      {"the lowest id wins a tie",
       {{0, kChoiceStatusRunning, 200, kC}, {1, kChoiceStatusRunning, 200, kA}},
       nullptr,
       kC,
       false},
      {"only the avoided mirror delivers", {{0, kChoiceStatusRunning, 500, kA}}, kA, nullptr, false},
      {"a CDN item is reported as the CDN",
       {{0, kChoiceStatusRunning, 10, kA}, {1, kChoiceStatusRunning, 20, kCdn}},
       nullptr,
       kCdn,
       true},
      {"no items", {}, nullptr, nullptr, false},
  };
  for (const BestUrlCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string avoid = c.avoid != nullptr ? c.avoid : "";
    std::optional<BestUrlChoice> choice = ChooseBestUrl(c.items, c.avoid != nullptr ? &avoid : nullptr, DemoCdn());
    if (c.expected == nullptr) {
      EXPECT_FALSE(choice.has_value());
      continue;
    }
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->url, c.expected);
    EXPECT_EQ(choice->is_cdn, c.expected_cdn);
  }
}

}  // namespace
