// norvik-manifest, driven through its entry function with real files.
#include "tools/manifest/manifest_builder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/hash/md5.h"
#include "download/manifest/manifest_loader.h"
#include "download/manifest/xml_parse.h"
#include "tests/download/temp_dir.h"

namespace {

// 2.5 MiB and 3 bytes: two whole chunks and a short third one.
constexpr size_t kPackageSize = 5 * kMd5ChunkSize / 2 + 3;

// A linear congruential generator with 32-bit wrap-around. The top byte of the state is used
// because the low bits of such a generator repeat after short periods; with varied content, a
// digest taken over the wrong range does not match by luck.
std::string MakePackage(size_t size) {
  std::string bytes(size, '\0');
  uint32_t state = 12345;  // fixed seed: the same package every run
  for (char& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<char>(state >> 24);
  }
  return bytes;
}

// Puts a real package on disk for each test, since the tool takes a path. dir_ is declared first
// because the paths are built from it.
class ManifestToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    package_bytes_ = MakePackage(kPackageSize);
    TempDir::Write(package_, package_bytes_);
  }

  // Empties both streams first, so a test that calls it several times sees the text of the last
  // run alone.
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunManifestTool(args, out_, err_);
  }

  TempDir dir_{"manifest-tool"};
  std::filesystem::path package_ = dir_.File("Norvik_Setup.exe");
  std::filesystem::path output_ = dir_.File("manifest.xml");
  std::string package_bytes_;
  std::ostringstream out_;
  std::ostringstream err_;
  // Both addresses contain /download/, which the tool demands of a mirror URL.
  const std::string mirror_ = "http://127.0.0.2/download/Norvik_Setup.exe";
  const std::string cdn_ = "https://127.0.0.11/download/Norvik_Setup.exe";
};

TEST_F(ManifestToolTest, ManifestDescribesThePackageAndTheLoadStepAcceptsIt) {
  // A single --url takes both addresses; the next option ends its list.
  ASSERT_EQ(Run({"--package", package_.string(), "--url", mirror_, cdn_, "--output", output_.string()}),
            kManifestToolOk)
      << err_.str();

  std::shared_ptr<IXMLParse> store;
  ASSERT_EQ(CreateXMLParse(&store), kS_OK);
  ASSERT_EQ(store->LoadFromFile(output_.wstring()), 1);
  std::string name;
  EXPECT_EQ(store->ReadString("download.name", &name), 1);
  EXPECT_EQ(name, "Norvik_Setup.exe");

  // Nothing stands at this target, so the loader must ask for a download; the same store with the
  // package as target gives the opposite answer below.
  ManifestLoadResult result = LoadDownloadJob(store.get(), dir_.File("target.exe").wstring());
  ASSERT_EQ(result.outcome, ManifestLoadOutcome::BeginDownload) << DownloadErrorName(result.error);
  const DownloadJob& job = result.job;
  EXPECT_EQ(job.file_size, kPackageSize);
  EXPECT_EQ(job.urls[0].url, mirror_);
  EXPECT_EQ(job.urls[1].url, cdn_);
  EXPECT_FALSE(job.urls[2].valid);
  EXPECT_EQ(job.file_hash, Md5TextOfMemory(package_bytes_.data(), package_bytes_.size()));
  ASSERT_EQ(job.chunk_hashes.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    size_t start = k * kMd5ChunkSize;
    // Chunks 0 and 1 have 1048576 bytes. The third starts at 2097152 with 524291 bytes left, which
    // min picks over a full chunk.
    size_t length = std::min(kMd5ChunkSize, kPackageSize - start);
    EXPECT_EQ(job.chunk_hashes[k], Md5TextOfMemory(package_bytes_.data() + start, length)) << "chunk " << k;
  }

  // The package itself as the target: already complete.
  ManifestLoadResult complete = LoadDownloadJob(store.get(), package_.wstring());
  EXPECT_EQ(complete.outcome, ManifestLoadOutcome::NoNeedDownload);
}

TEST_F(ManifestToolTest, WritesTheSameDocumentToStandardOutputAsToAFile) {
  ASSERT_EQ(Run({"--package", package_.string(), "--name", "renamed.exe", "--url", mirror_, "--output",
                 output_.string()}),
            kManifestToolOk);
  // Run clears out_, so it now holds this second run alone, the one without --output.
  ASSERT_EQ(Run({"--package", package_.string(), "--name", "renamed.exe", "--url", mirror_}), kManifestToolOk);
  const std::string text = out_.str();
  EXPECT_EQ(text, TempDir::Read(output_));
  // rfind with position 0 can match at the start alone, so a result of 0 means the text begins
  // this way. The size is 2 * 1048576 + 524291 = 2621443, and the four hashes are one for the
  // whole package and three for its chunks.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<download size=\"2621443\" name=\"renamed.exe\" version=\"1\">\n"
                       "\t<url size=\"1\">\n"
                       "\t\t<item_0 value=\"" +
                           mirror_ + "\"/>\n\t</url>\n\t<hash size=\"4\">\n\t\t<item_0 value=\"",
                       0),
            0u)
      << text;
}

TEST_F(ManifestToolTest, RepeatedUrlOptionsKeepTheirOrder) {
  // Addresses are gathered across separate options, even with --package between them.
  ASSERT_EQ(Run({"--url", mirror_, "--package", package_.string(), "--url", cdn_}), kManifestToolOk) << err_.str();
  EXPECT_LT(out_.str().find(mirror_), out_.str().find(cdn_));
}

TEST_F(ManifestToolTest, UnusableArgumentsFailWithAClearMessage) {
  const std::string package = package_.string();
  // Mistakes visible in the arguments give kManifestToolBadUsage; those that appear when files are
  // touched give kManifestToolFailed. The message is a fragment searched for in the error text, so
  // the wording around it may change.
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* message;
  } cases[] = {
      {{"--package", package}, kManifestToolBadUsage, "no mirror URL"},
      {{"--url", mirror_}, kManifestToolBadUsage, "no package"},
      {{"--package", package, "--url", "ftp://127.0.0.2/download/p"}, kManifestToolBadUsage, "http:// or https://"},
      {{"--package", package, "--url", "http://127.0.0.2/files/p"}, kManifestToolBadUsage, "/download/"},
      {{"--package", package, "--url", "http:///download/p"}, kManifestToolBadUsage, "no host"},
      {{"--package", package, "--url", "http://127.0.0.2/download/a b"}, kManifestToolBadUsage, "space"},
      {{"--package", package, "--url", mirror_, "--bogus"}, kManifestToolBadUsage, "unexpected argument"},
      {{"--package"}, kManifestToolBadUsage, "--package needs a value"},
      {{"--package", dir_.File("missing.exe").string(), "--url", mirror_}, kManifestToolFailed,
       "package not found"},
      {{"--package", package, "--url", mirror_, "--output", dir_.File("no-folder").string() + "/m.xml"},
       kManifestToolFailed, "cannot write"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.exit_code) << c.message;
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    // A failed run must leave standard output empty, or a caller redirecting it would keep a
    // partial manifest.
    EXPECT_TRUE(out_.str().empty()) << c.message;
  }
}

TEST_F(ManifestToolTest, MoreUrlsThanTheEngineReadsAreRefused) {
  std::vector<std::string> args = {"--package", package_.string(), "--url"};
  // Eleven addresses, one above the limit. The loader would take the first ten and drop the last
  // without an error, so the tool has to refuse here.
  for (int i = 0; i < 11; ++i) args.push_back("http://127.0.1." + std::to_string(i) + "/download/p");
  EXPECT_EQ(Run(args), kManifestToolBadUsage);
  EXPECT_NE(err_.str().find("at most 10"), std::string::npos) << err_.str();
}

TEST_F(ManifestToolTest, PackagesOfTwoGibibytesOrNoBytesCannotBeDescribed) {
  const std::filesystem::path huge = dir_.File("huge.exe");
  // The file is first refused with zero bytes and then grown for the second half of the test.
  TempDir::Write(huge, "");
  EXPECT_EQ(Run({"--package", huge.string(), "--url", mirror_}), kManifestToolFailed);
  EXPECT_NE(err_.str().find("empty"), std::string::npos) << err_.str();

  // 2147483648 is one byte above the largest size that the load step accepts.
  std::filesystem::resize_file(huge, 2147483648ull);  // sparse: nothing is written
  EXPECT_EQ(Run({"--package", huge.string(), "--url", mirror_}), kManifestToolFailed);
  EXPECT_NE(err_.str().find("cannot describe 2 GiB"), std::string::npos) << err_.str();
  std::filesystem::remove(huge);
}

TEST_F(ManifestToolTest, HelpPrintsUsage) {
  // Help succeeds without a package or a URL, whose absence is otherwise bad usage.
  EXPECT_EQ(Run({"--help"}), kManifestToolOk);
  EXPECT_NE(out_.str().find("usage: norvik-manifest --package FILE"), std::string::npos);
}

}  // namespace
