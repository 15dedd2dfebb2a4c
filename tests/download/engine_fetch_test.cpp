// norvik-fetch against real mirror farms: a verified download from a manifest
// file and from a manifest URL, the error name of a failed download, the time
// limit, and unusable arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/hash/md5.h"
#include "testing/farm/fault_mirror.h"
#include "testing/farm/mirror_farm.h"
#include "testing/farm/scratch_dir.h"
#include "tests/download/engine_test_support.h"
#include "tools/fetch/fetch_tool.h"

namespace {

using testfarm::FarmSlot;
using testfarm::MirrorFarm;
using testfarm::MirrorFarmOptions;

// Address blocks of this file (tests/download owns 30-99).
constexpr int kFileBlock = 40;
constexpr int kUrlBlock = 41;
constexpr int kFailBlock = 42;
constexpr int kTimeLimitBlock = 43;
// Each farm in this file is built from its own number, so keep the five distinct and inside the
// file's 30-99 range; they need not be consecutive.
constexpr int kLogBlock = 55;

struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Calls the tool's entry point in-process with string streams in place of the console, so a test
// can check result text and diagnostics separately. The streams are copied out only after the call
// returns.
ToolRun RunTool(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  ToolRun run;
  run.exit_code = RunFetchTool(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Describes the farm's package with its true size and digests, so a run can end as verified. The
// path lies inside the scratch folder, which must outlive the run that reads it.
std::string WriteManifest(const MirrorFarm& farm, const testfarm::ScratchDir& scratch) {
  const std::string path = scratch.File("manifest.xml");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the path is handed out.
  std::ofstream(path, std::ios::binary) << enginetest::ManifestXml(farm.Package().Size(), farm.Urls(),
                                                                   farm.Package().Md5(), farm.Package().ChunkMd5s());
  return path;
}

std::string FileMd5(const std::string& path) {
  std::string digest;
  Md5TextOfFile(std::filesystem::path(path).wstring(), &digest);
  return digest;
}

TEST(EngineFetchTool, ManifestFileGivesAVerifiedFileWithAProgressLine) {
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kFileBlock));
  testfarm::ScratchDir scratch("engine-fetch-file");
  const std::string target = scratch.File("package.exe");
  // This run leaves out --quiet because the progress text is itself checked below.
  const ToolRun run = RunTool({"--cdn-marker", farm.CdnMarker(), WriteManifest(farm, scratch), target});
  EXPECT_EQ(run.exit_code, kFetchVerified) << run.err;
  // The whole output is compared, so progress text that strayed from the error stream into this
  // one would fail the test.
  EXPECT_EQ(run.out, "verified " + target + "\n");
  // A carriage return is what lets a console line be redrawn in place.
  EXPECT_NE(run.err.find('\r'), std::string::npos);
  EXPECT_NE(run.err.find("100.0%"), std::string::npos);
  EXPECT_EQ(FileMd5(target), farm.Package().Md5());
}

TEST(EngineFetchTool, ManifestUrlIsFetchedIntoTheCfgFileAndRemovedAfterwards) {
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kUrlBlock));
  testfarm::ScratchDir scratch("engine-fetch-url");
  testfarm::FaultMirrorOptions manifest_server;
  manifest_server.address = farm.Block().Host(20);
  // The manifest must be on disk before the server below is built from these options.
  manifest_server.file_path = WriteManifest(farm, scratch);
  manifest_server.name = "manifest.xml";
  testfarm::FaultMirror server(manifest_server);
  const std::string target = scratch.File("package.exe");

  const ToolRun run = RunTool({"--no-probe", "--quiet", "--cdn-marker", farm.CdnMarker(), "--manifest-url",
                               server.Url(), target});
  EXPECT_EQ(run.exit_code, kFetchVerified) << run.err;
  EXPECT_EQ(FileMd5(target), farm.Package().Md5());
  // For the target package.exe this is package.exe.cfg in the same folder; a verified run must not
  // leave it behind.
  EXPECT_FALSE(std::filesystem::exists(target + ".cfg"));
  EXPECT_EQ(run.err, "");
}

TEST(EngineFetchTool, FailedDownloadPrintsTheErrorNameAndExitsNonZero) {
  MirrorFarmOptions options;
  // Every slot is down, so no other mirror can rescue the download. The kinds must be set before
  // the farm is constructed from the options.
  for (FarmSlot& slot : options.slots) slot.kind = FarmSlot::Kind::Down;
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kFailBlock), options);
  testfarm::ScratchDir scratch("engine-fetch-fail");
  const ToolRun run = RunTool({"--no-probe", "--quiet", WriteManifest(farm, scratch), scratch.File("package.exe")});
  EXPECT_EQ(run.exit_code, kFetchFailed);
  EXPECT_NE(run.err.find("DownloadCheckUrlError"), std::string::npos) << run.err;
  // The result line belongs to verified runs; a failed one leaves this stream empty.
  EXPECT_EQ(run.out, "");
}

// --log writes the engine's log, so a failed run shows why it failed.
TEST(EngineFetchTool, LogFileTellsWhyTheDownloadEndedAsItDid) {
  MirrorFarmOptions options;
  for (FarmSlot& slot : options.slots) slot.kind = FarmSlot::Kind::Down;
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kLogBlock), options);
  testfarm::ScratchDir scratch("engine-fetch-log");
  const std::string log = scratch.File("fetch.log");
  const ToolRun run = RunTool({"--no-probe", "--quiet", "--log", log, WriteManifest(farm, scratch), scratch.File("package.exe")});
  EXPECT_EQ(run.exit_code, kFetchFailed);
  std::ifstream in(log, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. If the log cannot be opened, the text is empty and both searches below fail.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Both texts are matched letter for letter, including the spelling "Lenth", so rewording the
  // engine's log messages breaks this test.
  EXPECT_NE(text.find("Download_GetDownloadFileLenth : result(-1)"), std::string::npos) << text;
  EXPECT_NE(text.find("Error : BeginDownload (CheckDownload(siItem) != S_OK)."), std::string::npos) << text;
}

TEST(EngineFetchTool, TimeLimitStopsTheDownload) {
  MirrorFarmOptions options;
  // Every slot is throttled so that the download is still under way when the limit of 1 passes; at
  // full speed it could finish first and exit as verified.
  for (FarmSlot& slot : options.slots) slot.limit_rate = 64 * 1024;
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kTimeLimitBlock), options);
  testfarm::ScratchDir scratch("engine-fetch-limit");
  const ToolRun run =
      RunTool({"--no-probe", "--quiet", "--time-limit", "1", WriteManifest(farm, scratch), scratch.File("package.exe")});
  // Running out of time has its own exit code, distinct from the one for a failed download.
  EXPECT_EQ(run.exit_code, kFetchTimeLimit);
  EXPECT_NE(run.err.find("time limit"), std::string::npos);
}

// No farm or manifest is set up here, since the arguments alone must decide the exit code.
TEST(EngineFetchTool, UnusableArgumentsAreRejected) {
  // Cases with both "m.xml" and "t" have a manifest and a target, so only the option in them can
  // be the reason for refusal. The last one also puts its option after the two names.
  const std::vector<std::vector<std::string>> cases = {
      {},                                     // nothing
      {"manifest.xml"},                       // no target
      {"--manifest-url"},                     // missing value
      {"--time-limit", "0", "m.xml", "t"},    // not positive
      {"--time-limit", "ten", "m.xml", "t"},  // not a number
      {"--colour", "m.xml", "t"},             // unknown option
      {"m.xml", "t", "--log"},                // missing value
  };
  // The argument count narrows down a failing case: 0 is the empty list, 4 is one of the two time
  // limits.
  for (const auto& args : cases) EXPECT_EQ(RunTool(args).exit_code, kFetchBadUsage) << args.size();
  // Asking for help counts as success and shares the exit code of a verified download, though no
  // target is named.
  EXPECT_EQ(RunTool({"--help"}).exit_code, kFetchVerified);
}

}  // namespace
