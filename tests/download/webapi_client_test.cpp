// The web API client against three regional test servers: which server a
// request goes to, fail-over in list order after transport failures, an
// HTTP error that counts as success, the request address, and the bound on
// an answer's length.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "download/webapi/web_api_client.h"
#include "testing/farm/address_block.h"
#include "testing/report_services/test_service.h"

namespace {

using testservices::TestService;

constexpr int kRegionsBlock = 160;

// Three regional servers, ENU/GER/JPN on .22/.23/.24 of the block, each in
// the mode the case asks for.
class WebApiClientTest : public ::testing::Test {
 protected:
  void StartRegions(const std::string& enu, const std::string& ger, const std::string& jpn) {
    block_ = std::make_unique<testfarm::AddressBlock>(testfarm::AddressBlock::ForSuite(kRegionsBlock));
    regions_.clear();
    const std::pair<const char*, std::string> modes[] = {{"ENU", enu}, {"GER", ger}, {"JPN", jpn}};
    int octet = 22;
    for (const auto& [label, mode] : modes) {
      regions_.push_back(std::make_unique<TestService>(
          testservices::TestServiceOptions{"webapi", block_->Host(octet++), mode, {"--label", label}}));
    }
  }

  WebApiServers Servers() const {
    WebApiServers servers;
    servers.enu_base = regions_[0]->Url("/api/");
    servers.ger_base = regions_[1]->Url("/api/");
    servers.jpn_base = regions_[2]->Url("/api/");
    servers.test_base = servers.enu_base;
    return servers;
  }

  size_t RequestsTo(size_t region) const { return regions_[region]->Requests().size(); }

  std::vector<std::string> diagnostics_;
  WebApiDiagnostics Collect() {
    return [this](const std::string& line) { diagnostics_.push_back(line); };
  }

  std::unique_ptr<testfarm::AddressBlock> block_;
  std::vector<std::unique_ptr<TestService>> regions_;
};

TEST_F(WebApiClientTest, PreferredRegionGetsTheRequestWithTheIndexAfterTheApiName) {
  StartRegions("ok", "ok", "ok");
  WebApiClient client("token", "GER", false, Servers());
  client.SetIndex("abc");
  client.AddFormField("token_id", "T", false);
  ASSERT_TRUE(client.PostWithFailover());
  EXPECT_EQ(client.CurrentUrl(), regions_[1]->Url("/api/token/?index=abc"));
  EXPECT_EQ(client.Response(), R"({"result":"ok","region":"GER"})");
  const auto received = regions_[1]->Requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].target, "/api/token/?index=abc");
  EXPECT_EQ(received[0].contents.at("token_id"), "T");
  EXPECT_EQ(RequestsTo(0) + RequestsTo(2), 0u);
}

TEST_F(WebApiClientTest, FailedServersAreLeftInListOrderEachTriedOnce) {
  StartRegions("off", "off", "ok");
  WebApiClient client("token", "GER", false, Servers());
  client.SetDiagnostics(Collect());
  ASSERT_TRUE(client.PostWithFailover());
  EXPECT_EQ(client.CurrentUrl(), regions_[2]->Url("/api/token/"));
  EXPECT_EQ(RequestsTo(2), 1u);
  ASSERT_EQ(diagnostics_.size(), 2u);  // GER, then ENU refused
  EXPECT_EQ(diagnostics_[0].rfind("error curl post: ", 0), 0u);
  // The failed servers stay out for the client's next request.
  ASSERT_TRUE(client.PostWithFailover());
  EXPECT_EQ(RequestsTo(2), 2u);
}

TEST_F(WebApiClientTest, APreferredServerThatFailsHandsOverToTheFirstInList) {
  StartRegions("ok", "off", "ok");
  WebApiClient client("token", "GER", false, Servers());
  ASSERT_TRUE(client.PostWithFailover());
  EXPECT_EQ(client.CurrentUrl(), regions_[0]->Url("/api/token/"));
  EXPECT_EQ(RequestsTo(0), 1u);
  EXPECT_EQ(RequestsTo(2), 0u);
}

TEST_F(WebApiClientTest, AnUnknownRegionStartsWithTheFirstEntry) {
  StartRegions("ok", "ok", "ok");
  WebApiClient client("token", "FRA", false, Servers());
  ASSERT_TRUE(client.PostWithFailover());
  EXPECT_EQ(client.CurrentUrl(), regions_[0]->Url("/api/token/"));
}

TEST_F(WebApiClientTest, AnHttpErrorCountsAsSuccessAndIsOnlyDiagnosed) {
  StartRegions("ok", "http-500", "ok");
  WebApiClient client("token", "GER", false, Servers());
  client.SetDiagnostics(Collect());
  EXPECT_TRUE(client.PostWithFailover());
  EXPECT_EQ(diagnostics_, (std::vector<std::string>{"http status code: 500\n"}));
  EXPECT_EQ(RequestsTo(0) + RequestsTo(2), 0u);
}

TEST_F(WebApiClientTest, NoServerLeftFailsWithTheLastErrorText) {
  StartRegions("off", "hang", "off");
  WebApiClient client("token", "JPN", false, Servers());
  client.SetTimeoutSeconds(1);
  client.SetDiagnostics(Collect());
  EXPECT_FALSE(client.PostWithFailover());
  EXPECT_EQ(diagnostics_.back(), "Error: there is no available url");
  EXPECT_FALSE(client.ErrorText().empty());
  EXPECT_EQ(regions_[1]->Requests().size(), 1u);  // the hanging one was reached once
}

// An answer past its bound (a valid one behind megabytes of padding) is a
// failed post: that server is left, the next one answers.
TEST_F(WebApiClientTest, AnAnswerPastItsBoundFailsOverToTheNextServer) {
  StartRegions("ok", "oversized", "ok");
  WebApiClient client("token", "GER", false, Servers());
  client.SetDiagnostics(Collect());
  ASSERT_TRUE(client.PostWithFailover());
  // Asserted first: a client that took the padded answer would print it whole.
  ASSERT_EQ(client.CurrentUrl(), regions_[0]->Url("/api/token/"));
  EXPECT_EQ(client.Response(), R"({"result":"ok","region":"ENU"})");
  ASSERT_EQ(diagnostics_.size(), 1u);
  EXPECT_EQ(diagnostics_[0], "error curl post: answer longer than 1048576 bytes\n");
  EXPECT_EQ(RequestsTo(1), 1u);
}

TEST_F(WebApiClientTest, FileFieldsSendTheFileWithItsName) {
  StartRegions("ok", "ok", "ok");
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "norvik-webapi-upload.txt";
  std::ofstream(file) << "token list";
  WebApiClient client("upload", "ENU", true, Servers());  // test servers: every region on the test base
  client.AddFormField("file", file.string(), true);
  client.AddFormField("kind", "tokens", false);
  ASSERT_TRUE(client.PostWithFailover());
  std::filesystem::remove(file);
  const auto received = regions_[0]->Requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].parts, (std::vector<std::string>{"file[norvik-webapi-upload.txt]", "kind"}));
  EXPECT_EQ(received[0].contents.at("file"), "token list");
}

}  // namespace
