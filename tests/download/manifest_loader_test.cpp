/*
 * Checks how a download manifest becomes a job, a failure, or the finding that the target is
 * already complete. Manifests are composed as text, parsed into an XML store and handed to
 * LoadDownloadJob with a target path, and the returned ManifestLoadResult is compared field by
 * field. One fixture works on a bare target path, while a second puts a package there first, so
 * that the loader has a file to hash. The last test reads the first hash straight from manifest
 * text, without a store or a target.
 */
#include "download/manifest/manifest_loader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/hash/md5.h"
#include "download/manifest/xml_parse.h"
#include "tests/download/temp_dir.h"

namespace {

// A manifest as text; an attribute left empty (nullopt) is not written.
struct ManifestText {
  std::optional<std::string> version = "1";
  std::optional<std::string> size = "3";
  // Three cases are told apart: nullopt writes the true number of items, an empty string makes
  // List drop the size attribute, and other text is written as it stands, so "3" over two URLs
  // announces an item that is not there.
  std::optional<std::string> url_count;  // default: the number of URLs
  std::vector<std::string> urls = {"http://127.0.0.2/download/p.exe", "http://127.0.0.3/download/p.exe"};
  std::optional<std::string> hash_count;  // default: the number of hashes
  std::vector<std::string> hashes = {"900150983CD24FB0D6963F7D28E17F72", "900150983CD24FB0D6963F7D28E17F72"};

  // Builds the document from what the fields hold at the moment of the call, so a test edits them
  // first and loads afterwards. Values go in without XML escaping; one with a quote or an
  // ampersand would break the document.
  std::string Xml() const {
    std::string xml = "<download";
    if (version) xml += " version=\"" + *version + "\"";
    if (size) xml += " size=\"" + *size + "\"";
    xml += " name=\"p.exe\">";
    xml += List("url", url_count.value_or(std::to_string(urls.size())), urls);
    xml += List("hash", hash_count.value_or(std::to_string(hashes.size())), hashes);
    return xml + "</download>";
  }

  // Items are named by position, whatever count says: count "3" with two items gives a size of 3
  // but just item_0 and item_1.
  static std::string List(const std::string& element, const std::string& count, const std::vector<std::string>& items) {
    std::string xml = "<" + element + (count.empty() ? "" : " size=\"" + count + "\"") + ">";
    for (size_t i = 0; i < items.size(); ++i) {
      xml += "<item_" + std::to_string(i) + " value=\"" + items[i] + "\"/>";
    }
    return xml + "</" + element + ">";
  }
};

class ManifestLoadTest : public ::testing::Test {
 protected:
  // Parses into a fresh store, so no load sees values of an earlier one. The checks are EXPECT
  // because ASSERT returns without a value, which a function with a result cannot do. Text that
  // does not parse is reported here, together with the text itself.
  ManifestLoadResult Load(const ManifestText& manifest, const std::wstring& target) {
    std::shared_ptr<IXMLParse> store;
    EXPECT_EQ(CreateXMLParse(&store), kS_OK);
    const std::string xml = manifest.Xml();
    EXPECT_EQ(store->LoadFromMemory(xml.data(), xml.size()), 1) << xml;
    return LoadDownloadJob(store.get(), target);
  }
  ManifestLoadResult Load(const ManifestText& manifest) { return Load(manifest, target_); }

  TempDir dir_{"manifest-load"};
  // Built from dir_, so it has to stay declared after it.
  std::wstring target_ = dir_.File("p.exe").wstring();
};

TEST_F(ManifestLoadTest, VersionOneLoadsTheWholeJob) {
  ManifestText manifest;
  // 2147483647 is 2^31 - 1, the largest size that loads; one byte more is the "size 2 GiB" row of
  // kFailures.
  manifest.size = "2147483647";
  // The first hash belongs to the whole file and the rest become chunk hashes, shifted by one:
  // hashes[1] is chunk_hashes[0]. Texts as short as B1, and just three chunks for nearly 2 GiB,
  // still load, so the loader does not hold the list against the file size.
  manifest.hashes = {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "B1", "B2", "B3"};
  ManifestLoadResult result = Load(manifest);

  EXPECT_EQ(result.outcome, ManifestLoadOutcome::BeginDownload);
  EXPECT_EQ(result.result, kS_OK);
  EXPECT_EQ(result.error, DownloadError::NoError);
  EXPECT_EQ(result.state, DownloadState::Idle);
  EXPECT_FALSE(result.send_event);
  const DownloadJob& job = result.job;
  EXPECT_EQ(job.target_path, target_);
  EXPECT_EQ(job.file_size, 2147483647u);
  EXPECT_EQ(job.threads_per_url, 2);
  EXPECT_EQ(job.file_hash, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
  EXPECT_EQ(job.chunk_hashes, (std::vector<std::string>{"B1", "B2", "B3"}));
  for (size_t i = 0; i < kUrlSlotCount; ++i) {
    EXPECT_EQ(job.urls[i].valid, i < 2) << i;
    EXPECT_EQ(job.urls[i].url, i < 2 ? manifest.urls[i] : "") << i;
  }
}

TEST_F(ManifestLoadTest, VersionZeroIsOlderAndLoads) {
  ManifestText manifest;
  manifest.version = "0";
  EXPECT_EQ(Load(manifest).outcome, ManifestLoadOutcome::BeginDownload);
}

TEST_F(ManifestLoadTest, OnlyTheFirstTenOfTwelveUrlsAreTaken) {
  ManifestText manifest;
  manifest.urls.clear();
  // The count is truthful here, since all twelve items are written; the surplus is dropped without
  // an error, unlike a count that exceeds the items.
  for (int i = 0; i < 12; ++i) manifest.urls.push_back("http://127.0.1." + std::to_string(i) + "/download/p.exe");
  ManifestLoadResult result = Load(manifest);
  ASSERT_EQ(result.outcome, ManifestLoadOutcome::BeginDownload);
  for (size_t i = 0; i < kUrlSlotCount; ++i) {
    EXPECT_TRUE(result.job.urls[i].valid);
    EXPECT_EQ(result.job.urls[i].url, manifest.urls[i]);
  }
}

TEST_F(ManifestLoadTest, UrlAtTheLengthLimitLoads) {
  ManifestText manifest;
  std::string prefix = "http://127.0.0.2/download/";
  // The prefix has 26 characters, so kMaxUrlLength - 26 letters bring the URL to exactly the
  // limit. kLongUrl below overshoots it by those 26.
  manifest.urls = {prefix + std::string(kMaxUrlLength - prefix.size(), 'u')};
  ManifestLoadResult result = Load(manifest);
  ASSERT_EQ(result.outcome, ManifestLoadOutcome::BeginDownload);
  EXPECT_EQ(result.job.urls[0].url.size(), kMaxUrlLength);
}

// One way to spoil the default manifest, with the verdict expected for it. A plain function
// pointer is enough as long as the lambdas in the table capture nothing.
struct FailureCase {
  const char* name;
  void (*change)(ManifestText*);
  DownloadError error;
  DownloadState state;
};

const std::string kLongUrl = "http://127.0.0.2/download/" + std::string(kMaxUrlLength, 'u');

// A row changes a single field, so the error points to that field. Version problems end in
// ConfigError, the others in Failed. An unreadable count gives a SizeError code, whereas a count
// of 3 over two items gives the code of the item itself. The sentinel rows get the same code as a
// value that is missing.
const FailureCase kFailures[] = {
    {"version 2", [](ManifestText* m) { m->version = "2"; }, DownloadError::NeedUpdateDownload,
     DownloadState::ConfigError},
    {"version 7", [](ManifestText* m) { m->version = "7"; }, DownloadError::NeedUpdateDownload,
     DownloadState::ConfigError},
    {"version missing", [](ManifestText* m) { m->version.reset(); }, DownloadError::ConfigLoadVersionError,
     DownloadState::ConfigError},
    {"version unparsable", [](ManifestText* m) { m->version = "1.0"; }, DownloadError::ConfigLoadVersionError,
     DownloadState::ConfigError},
    {"version sentinel", [](ManifestText* m) { m->version = "-9999999"; }, DownloadError::ConfigLoadVersionError,
     DownloadState::ConfigError},
    {"size missing", [](ManifestText* m) { m->size.reset(); }, DownloadError::ConfigLoadFileSizeError,
     DownloadState::Failed},
    {"size 2 GiB", [](ManifestText* m) { m->size = "2147483648"; }, DownloadError::ConfigLoadFileSizeError,
     DownloadState::Failed},
    {"size negative", [](ManifestText* m) { m->size = "-1"; }, DownloadError::ConfigLoadFileSizeError,
     DownloadState::Failed},
    {"size sentinel", [](ManifestText* m) { m->size = "-9999999"; }, DownloadError::ConfigLoadFileSizeError,
     DownloadState::Failed},
    {"url count missing", [](ManifestText* m) { m->url_count = ""; }, DownloadError::ConfigLoadUrlSizeError,
     DownloadState::Failed},
    {"url count larger than items", [](ManifestText* m) { m->url_count = "3"; }, DownloadError::ConfigLoadUrlError,
     DownloadState::Failed},
    {"url sentinel text", [](ManifestText* m) { m->urls[1] = kXmlStringReadFailed; },
     DownloadError::ConfigLoadUrlError, DownloadState::Failed},
    {"url too long", [](ManifestText* m) { m->urls[0] = kLongUrl; }, DownloadError::ConfigLoadUrlError,
     DownloadState::Failed},
    {"hash count missing", [](ManifestText* m) { m->hash_count = ""; }, DownloadError::ConfigLoadHashSizeError,
     DownloadState::Failed},
    {"hash count unparsable", [](ManifestText* m) { m->hash_count = "two"; },
     DownloadError::ConfigLoadHashSizeError, DownloadState::Failed},
    {"hash count larger than items", [](ManifestText* m) { m->hash_count = "3"; },
     DownloadError::ConfigLoadHashError, DownloadState::Failed},
    {"hash sentinel text", [](ManifestText* m) { m->hashes[0] = kXmlStringReadFailed; },
     DownloadError::ConfigLoadHashError, DownloadState::Failed},
};

TEST_F(ManifestLoadTest, EachUnusableManifestFailsWithItsCode) {
  for (const FailureCase& c : kFailures) {
    // A new default manifest per row keeps one row's damage out of the next.
    ManifestText manifest;
    c.change(&manifest);
    ManifestLoadResult result = Load(manifest);
    EXPECT_EQ(result.outcome, ManifestLoadOutcome::Failed) << c.name;
    // Compared by name, so that a mismatch prints readable text.
    EXPECT_EQ(DownloadErrorName(result.error), DownloadErrorName(c.error)) << c.name;
    EXPECT_EQ(result.state, c.state) << c.name;
    EXPECT_TRUE(HrFailed(result.result)) << c.name;
    EXPECT_TRUE(result.send_event) << c.name;
    EXPECT_EQ(result.event, DownloadEvent::Failed) << c.name;
    EXPECT_EQ(result.event_value, 0) << c.name;
    EXPECT_EQ(result.event_total, 0) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(target_));  // a failed load creates nothing
}

TEST_F(ManifestLoadTest, NoStoreOrOverlongTargetIsAConfigLoadError) {
  ManifestLoadResult no_store = LoadDownloadJob(nullptr, target_);
  EXPECT_EQ(no_store.error, DownloadError::ConfigLoadError);
  EXPECT_EQ(no_store.state, DownloadState::Failed);
  EXPECT_TRUE(HrFailed(no_store.result));

  // The limit counts characters: a Cyrillic path takes twice its length in
  // UTF-8 bytes and still fits.
  const std::wstring longest = L"/" + std::wstring(kMaxTargetPathLength - 1, L'\u0436');
  // The slash plus kMaxTargetPathLength - 1 letters is exactly the limit; the t added below goes
  // one character over it.
  EXPECT_EQ(Load(ManifestText(), longest).outcome, ManifestLoadOutcome::BeginDownload);
  ManifestLoadResult too_long = Load(ManifestText(), longest + L"t");
  EXPECT_EQ(too_long.outcome, ManifestLoadOutcome::Failed);
  EXPECT_EQ(too_long.error, DownloadError::ConfigLoadError);
}

// Puts a complete package at the target and describes it truthfully in the manifest, so a test
// alters one of the two and sees whether the loader still calls the file complete.
class ManifestTargetTest : public ManifestLoadTest {
 protected:
  void SetUp() override {
    // 1572864 bytes, which is one full chunk of 1 MiB and a last one of half that size.
    package_ = std::string(3 * 1024 * 1024 / 2, 'p');
    // Takes bits 24 to 31 of the product: index 0 gives 0x00, index 1 gives 0x9E and index 2 gives
    // 0x3C.
    for (size_t i = 0; i < package_.size(); ++i) package_[i] = static_cast<char>((i * 2654435761u) >> 24);
    TempDir::Write(target_, package_);
    manifest_.size = std::to_string(package_.size());
    manifest_.hashes = {Md5TextOfMemory(package_.data(), package_.size()),
                        Md5TextOfMemory(package_.data(), kMd5ChunkSize),
                        Md5TextOfMemory(package_.data() + kMd5ChunkSize, package_.size() - kMd5ChunkSize)};
  }

  std::string package_;
  ManifestText manifest_;
};

TEST_F(ManifestTargetTest, CompleteTargetNeedsNoDownloadAndIsLeftUntouched) {
  // Taken before the load, because equal content alone would not reveal a rewrite with the same
  // bytes.
  const auto written_at = std::filesystem::last_write_time(target_);
  ManifestLoadResult result = Load(manifest_);
  EXPECT_EQ(result.outcome, ManifestLoadOutcome::NoNeedDownload);
  EXPECT_EQ(result.result, kS_OK);
  EXPECT_EQ(result.error, DownloadError::NoNeedDownload);
  EXPECT_EQ(result.state, DownloadState::Finished);
  EXPECT_TRUE(result.send_event);
  EXPECT_EQ(result.event, DownloadEvent::Finished);
  EXPECT_EQ(result.event_value, 0);
  EXPECT_EQ(result.event_total, 1);
  EXPECT_EQ(TempDir::Read(target_), package_);
  EXPECT_EQ(std::filesystem::last_write_time(target_), written_at);
}

TEST_F(ManifestTargetTest, SameSizeWithOneChangedByteMustBeDownloaded) {
  std::string damaged = package_;
  // Flipping one bit surely changes the byte while the size stays equal, so it takes the hash to
  // tell the files apart.
  damaged[damaged.size() / 2] ^= 0x01;
  TempDir::Write(target_, damaged);
  ManifestLoadResult result = Load(manifest_);
  EXPECT_EQ(result.outcome, ManifestLoadOutcome::BeginDownload);
  EXPECT_EQ(result.error, DownloadError::NoError);
  EXPECT_FALSE(result.send_event);
}

TEST_F(ManifestTargetTest, LowerCaseManifestHashNeverMatches) {
  // Just the letter case differs from the hash that passes in the complete-target test, so the
  // comparison is case-sensitive and an intact file is downloaded again.
  for (char& c : manifest_.hashes[0]) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(Load(manifest_).outcome, ManifestLoadOutcome::BeginDownload);
}

TEST_F(ManifestTargetTest, TargetThatIsAFolderMustBeDownloaded) {
  // The path must be free first, since a directory cannot take the place of an existing file.
  std::filesystem::remove(target_);
  std::filesystem::create_directory(target_);
  EXPECT_EQ(Load(manifest_).outcome, ManifestLoadOutcome::BeginDownload);
}

}  // namespace

namespace {

// The digest the setup window checks the held installer against.
TEST(ManifestFileDigestTest, FirstHashOfTheListOrNothing) {
  ManifestText manifest;
  manifest.hashes = {"0123456789ABCDEF0123456789ABCDEF", "900150983CD24FB0D6963F7D28E17F72"};
  EXPECT_EQ(ManifestFileDigest(manifest.Xml()), std::optional<std::string>("0123456789ABCDEF0123456789ABCDEF"));

  // An empty list still writes a count of 0, while the empty hash_count below leaves the count
  // out; both yield nothing.
  ManifestText no_hashes;
  no_hashes.hashes = {};
  EXPECT_EQ(ManifestFileDigest(no_hashes.Xml()), std::nullopt);
  ManifestText unreadable_count;
  unreadable_count.hash_count = "";
  EXPECT_EQ(ManifestFileDigest(unreadable_count.Xml()), std::nullopt);
  EXPECT_EQ(ManifestFileDigest("not a manifest"), std::nullopt);
  EXPECT_EQ(ManifestFileDigest(""), std::nullopt);
}

}  // namespace
