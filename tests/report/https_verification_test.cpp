// HTTPS peers are verified on every reporting transfer: against a TLS server
// with a self-signed certificate the user-profile request, the report post
// and the web API post all fail with the verification error instead of
// talking to it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "download/webapi/web_api_client.h"
#include "report/token/token_service.h"
#include "report/upload/post_report.h"
#include "report_services_support.h"
#include "report_test_support.h"
#include "testing/farm/address_block.h"
#include "testing/farm/child_process.h"
#include "testing/farm/listen_probe.h"

namespace {

constexpr int kTlsBlock = 157;
// libcurl's text for a failed peer verification. Matching it in full keeps a refused connection or
// a timeout from passing as a rejected certificate.
constexpr char kVerificationError[] = "SSL peer certificate or SSH remote key was not OK";

class HttpsVerificationTest : public reporttest::ScratchTest {
 protected:
  // openssl's test server on port 443 with a fresh self-signed certificate.
  void StartTlsServer(const std::string& address) {
    const std::string key = (folder_ / "key.pem").string();
    const std::string cert = (folder_ / "cert.pem").string();
    // The certificate names the address both as subject and as alternative name, so the host
    // matches and the missing trusted issuer is what remains to be refused. -nodes leaves the key
    // unencrypted, so the server starts without asking for a passphrase.
    const std::string make_cert = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=" + address +
                                  " -addext subjectAltName=IP:" + address + " -keyout '" + key + "' -out '" + cert +
                                  "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make_cert.c_str()), 0);
    testfarm::ChildProcess::Launch launch;
    // With -www the server answers HTTP requests with a status page, so a client that skipped
    // verification would get a real reply.
    launch.argv = {"/usr/bin/openssl", "s_server", "-quiet", "-www", "-accept", address + ":443",
                   "-cert", cert, "-key", key};
    launch.output_path = (folder_ / "s_server.out").string();
    server_ = std::make_unique<testfarm::ChildProcess>(launch);
    // Waits up to ten seconds for the port, and gives up early if the server process has already
    // ended.
    ASSERT_TRUE(testfarm::WaitUntilListening(address, 443, std::chrono::seconds(10),
                                             [this] { return server_->HasExited(); }));
  }

  // Held by the fixture so that the server outlives StartTlsServer and is up during the transfers.
  std::unique_ptr<testfarm::ChildProcess> server_;
};

TEST_F(HttpsVerificationTest, ASelfSignedPeerIsRefusedByEveryReportingTransfer) {
  testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kTlsBlock);
  const std::string host = block.Host(40);
  StartTlsServer(host);
  const std::string base = "https://" + host;

  reporttest::CapturedLog log;
  reporttest::ManualClock clock;
  InstallReport report(reporttest::SampleSetup(), clock.AsReportClock());
  TokenServiceSetup token;
  token.service_url = base + "/api/user/info";
  token.cache_folder = folder_.wstring();
  token.finished_poll = std::chrono::milliseconds(20);
  EXPECT_EQ(FetchUserDocument(report, token), "");
  // An empty document alone could have other causes; the log line ties it to the certificate.
  EXPECT_TRUE(log.Contains(std::string("error curl post: ") + kVerificationError));

  EXPECT_FALSE(PostReport(base + "/api/common_json_post/", "common_soft_install", "{}", "", std::wstring()));

  WebApiServers servers;
  // All the bases point at the same untrusted host, so failing over cannot reach a server that
  // would accept the post.
  servers.enu_base = servers.ger_base = servers.jpn_base = servers.test_base = base + "/api/";
  WebApiClient client("token", "ENU", false, servers);
  EXPECT_FALSE(client.PostWithFailover());
  EXPECT_EQ(client.ErrorText(), kVerificationError);
}

}  // namespace
