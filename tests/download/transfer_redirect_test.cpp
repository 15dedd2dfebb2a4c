// Redirects never take an https transfer to http. Real nginx servers on
// loopback: an http mirror that sends its clients on to an https one (fine:
// the transfer only gains), and an https mirror that sends them on to an http
// one (refused: the request would go out again in the clear). The https
// servers carry a certificate of the test's own authority, which the
// transfers trust, so a refusal here is the redirect rule and not TLS: the
// https start is reached and answers, and the http target never sees a
// request.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <string>

#include "download/transfer/curl_handle.h"
#include "download/transfer/range_transfer.h"
#include "download/transfer/size_query.h"
#include "testing/farm/address_block.h"
#include "testing/farm/nginx_mirror.h"
#include "testing/farm/package_file.h"
#include "testing/farm/scratch_dir.h"
#include "testing/farm/tls_certificate.h"
#include "tests/download/mirrors_request_wait.h"

namespace {

// Address block of this file (tests/download's mirror suites own 130-149).
constexpr int kRedirectBlock = 137;
constexpr char kPackageName[] = "package.bin";
constexpr uint64_t kPackageSize = 200000;

TEST(RedirectRule, AnHttpsStartMayOnlyBeRedirectedToHttps) {
  const struct {
    const char* start;
    const char* allowed;
  } cases[] = {
      {"https://mirror.example/download/p", "https"},
      {"HTTPS://mirror.example/download/p", "https"},
      {"http://mirror.example/download/p", "http,https"},
      {"mirror.example/download/p", "http,https"},  // libcurl's guess is http
      {"", "http,https"},
  };
  for (const auto& c : cases) EXPECT_STREQ(RedirectProtocolsFor(c.start), c.allowed) << c.start;
}

size_t CountBytes(char*, size_t size, size_t count, void* total) {
  *static_cast<uint64_t*>(total) += size * count;
  return size * count;
}

// The options of the engine's range transfers and of its manifest fetch
// (ApplyFileTransferOptions), on a whole-file GET.
CURLcode FetchWithFileTransferOptions(const std::string& url, const std::string& ca_file, uint64_t* bytes) {
  EnsureCurlReady();
  CurlEasy handle(curl_easy_init());
  if (!handle) return CURLE_FAILED_INIT;
  curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &CountBytes);
  curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, bytes);
  ApplyFileTransferOptions(handle.get(), url, kRangeUserAgent);
  ApplyTrustedCa(handle.get(), ca_file);
  return curl_easy_perform(handle.get());
}

class RedirectTransferTest : public ::testing::Test {
 protected:
  // .20 http -> https .21 (serves the file); .22 https -> http .23 (serves it).
  void SetUp() override {
    block_ = std::make_unique<testfarm::AddressBlock>(testfarm::AddressBlock::ForSuite(kRedirectBlock));
    scratch_ = std::make_unique<testfarm::ScratchDir>("transfer-redirect");
    package_ = std::make_unique<testfarm::PackageFile>(scratch_->File(kPackageName), kPackageSize);
    ASSERT_TRUE(testfarm::MakeTestCertificates(scratch_->Path(), {block_->Host(21), block_->Host(22)}, &tls_));
    https_target_ = Start(21, true, "");
    http_target_ = Start(23, false, "");
    to_https_ = Start(20, false, https_target_->Url());
    to_http_ = Start(22, true, http_target_->Url());
  }

  std::unique_ptr<testfarm::NginxMirror> Start(int host, bool tls, const std::string& redirect_url) {
    testfarm::NginxMirrorOptions options;
    options.address = block_->Host(host);
    options.package_path = package_->Path();
    options.redirect_url = redirect_url;
    if (tls) {
      options.port = 443;
      options.tls_certificate = tls_.certificate_file;
      options.tls_key = tls_.key_file;
    }
    return std::make_unique<testfarm::NginxMirror>(options);
  }

  static size_t RequestsTo(const testfarm::NginxMirror& mirror, size_t expected) {
    return WaitForRequestCount([&mirror] { return mirror.Requests(); }, "", "", expected);
  }

  std::unique_ptr<testfarm::AddressBlock> block_;
  std::unique_ptr<testfarm::ScratchDir> scratch_;
  std::unique_ptr<testfarm::PackageFile> package_;
  testfarm::TestCertificates tls_;
  std::unique_ptr<testfarm::NginxMirror> https_target_;
  std::unique_ptr<testfarm::NginxMirror> http_target_;
  std::unique_ptr<testfarm::NginxMirror> to_https_;
  std::unique_ptr<testfarm::NginxMirror> to_http_;
};

TEST_F(RedirectTransferTest, SizeQueryFollowsHttpToHttpsAndRefusesHttpsToHttp) {
  const CurlRequestHook trust = ConnectionHook(ProxySettings(), tls_.ca_file);
  EXPECT_EQ(GetDownloadFileLenth(to_https_->Url(), RequestLimits(), trust), static_cast<int64_t>(kPackageSize));
  EXPECT_EQ(RequestsTo(*https_target_, 1), 1u);

  EXPECT_EQ(GetDownloadFileLenth(to_http_->Url(), RequestLimits(), trust), -1);
  EXPECT_EQ(RequestsTo(*to_http_, 1), 1u);      // TLS held: the https start answered with its redirect
  EXPECT_EQ(RequestsTo(*http_target_, 1), 0u);  // and nothing went out in the clear
}

TEST_F(RedirectTransferTest, FileTransfersFollowHttpToHttpsAndRefuseHttpsToHttp) {
  uint64_t bytes = 0;
  EXPECT_EQ(FetchWithFileTransferOptions(to_https_->Url(), tls_.ca_file, &bytes), CURLE_OK);
  EXPECT_EQ(bytes, kPackageSize);
  EXPECT_EQ(RequestsTo(*https_target_, 1), 1u);

  bytes = 0;
  EXPECT_EQ(FetchWithFileTransferOptions(to_http_->Url(), tls_.ca_file, &bytes), CURLE_UNSUPPORTED_PROTOCOL);
  EXPECT_EQ(bytes, 0u);
  EXPECT_EQ(RequestsTo(*to_http_, 1), 1u);
  EXPECT_EQ(RequestsTo(*http_target_, 1), 0u);
}

}  // namespace
