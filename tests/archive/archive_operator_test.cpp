// Extraction from a file and from memory on archives made in the test.
#include <thread>

#include "archive_fixture.h"
#include "common/system/clock.h"
#include "common/system/known_folders.h"

namespace {

class ArchiveOperatorTest : public ArchiveTest {
 protected:
  void SetUp() override {
    // The base creates the scratch folder that every later path is built on, so it has to run
    // first.
    ArchiveTest::SetUp();
    expected_ = MakeSampleFolder(Path("content"));
    std::string error;
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // archive.
    ASSERT_TRUE(CreateArchiveFromFolder(Wide(Path("content")), Wide(Path("plain.7z")), nullptr, &error)) << error;
  }

  std::map<std::string, std::string> expected_;
};

TEST_F(ArchiveOperatorTest, ExtractsEverySubFolderFromAFile) {
  C7ZOperator op;
  RecordedEvents events;
  events.Attach(op);
  std::string error;
  ASSERT_TRUE(ExtractFromFile(op, Wide(Path("plain.7z")), Wide(Path("out")), nullptr, &error)) << error;
  // Comparing whole trees also catches files that should not be there.
  EXPECT_EQ(Tree(Path("out")), expected_);
  EXPECT_TRUE(fs::is_directory(Path("out/docs")));
  EXPECT_TRUE(events.errors.empty());
  EXPECT_EQ(op.LastError(), 0);
  // Percentages: never 0, never repeated or going back, ending at 100.
  ASSERT_FALSE(events.percents.empty());
  EXPECT_TRUE(std::is_sorted(events.percents.begin(), events.percents.end()));
  // Sorted order still allows repeats; without equal neighbours the percentages are strictly
  // rising.
  EXPECT_EQ(std::adjacent_find(events.percents.begin(), events.percents.end()), events.percents.end());
  EXPECT_GT(events.percents.front(), 0);
  EXPECT_EQ(events.percents.back(), 100);
}

TEST_F(ArchiveOperatorTest, ReplacesExistingFilesWithoutAsking) {
  // The old text is longer than the new one, so overwriting without cutting the file would leave a
  // visible tail.
  WriteText(Path("out/readme.txt"), "an older version of the file, longer than the new one");
  WriteText(Path("out/bin/recorder.exe"), "old");
  // This file is not in the archive and has to survive: extraction merges into the folder and does
  // not empty it.
  WriteText(Path("out/user-settings.ini"), "kept");
  C7ZOperator op;
  std::string error;
  ASSERT_TRUE(ExtractFromFile(op, Wide(Path("plain.7z")), Wide(Path("out")), nullptr, &error)) << error;
  auto want = expected_;
  want["user-settings.ini"] = "kept";
  EXPECT_EQ(Tree(Path("out")), want);
}

TEST_F(ArchiveOperatorTest, MissingArchiveFailsWithItsPathAnd263) {
  C7ZOperator op;
  RecordedEvents events;
  events.Attach(op);
  std::string error;
  fs::path missing = Path("no-such.7z");
  EXPECT_FALSE(ExtractFromFile(op, Wide(missing), Wide(Path("out")), nullptr, &error));
  EXPECT_EQ(error, "File path not exists : " + WideToAnsi(Wide(missing)));
  // The driver's code stands alone here; with a damaged archive a cause from 7-Zip precedes it.
  EXPECT_EQ(events.errors, std::vector<int>{kArchiveFileError});
  EXPECT_EQ(op.LastError(), kArchiveFileError);
  // A missing archive must be noticed before the destination folder is created.
  EXPECT_FALSE(fs::exists(Path("out")));
}

// Damage of several kinds: 7-Zip's cause comes first, then the driver's 263.
struct Damage {
  const char* name;
  // A plain function pointer, so the lambdas in the cases cannot capture anything.
  void (*apply)(std::vector<uint8_t>& bytes);
};

// The base is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DamagedArchiveTest : public ArchiveOperatorTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedArchiveTest, FailsWithAnArchiveError) {
  std::vector<uint8_t> bytes = ReadBytes(Path("plain.7z"));
  GetParam().apply(bytes);
  C7ZOperator op;
  RecordedEvents events;
  events.Attach(op);
  std::string error;
  EXPECT_FALSE(ExtractFromMemory(op, bytes.data(), bytes.size(), Wide(Path("out")), nullptr, &error, true));
  EXPECT_EQ(error, "Read 7z file error");
  EXPECT_EQ(events.errors, (std::vector<int>{kArchiveOtherError, kArchiveFileError}));
}

// Truncation cuts off the end of the file, where 7z keeps the header that lists its contents.
// Flipped bytes leave the file recognisable but spoil its data, and a file of "x" lacks even the
// signature. All three must end in the same two codes and the same message.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedArchiveTest,
    ::testing::Values(Damage{"Truncated", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
                      Damage{"FlippedData",
                             [](std::vector<uint8_t>& b) {
                               // Starting at 64 spares the 32-byte header at the front of a 7z
                               // file, so the damage is found later than the signature. XOR with a
                               // non-zero value is certain to change each byte it touches.
                               for (size_t i = 64; i < 4096 && i < b.size(); i += 16) b[i] ^= 0x5a;
                             }},
                      Damage{"NotAnArchive", [](std::vector<uint8_t>& b) { std::fill(b.begin(), b.end(), 'x'); }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Encrypted archives, with the names hidden too or only the data, and every
// kind of password.
struct PasswordCase {
  const char* name;
  bool hide_names;
  const wchar_t* password;  // null: none given
  // An empty list means that the extraction is expected to succeed.
  std::vector<int> errors;  // what the operator hears
};

class EncryptedArchiveTest : public ArchiveOperatorTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(EncryptedArchiveTest, ReportsWhatThePasswordDid) {
  const PasswordCase& c = GetParam();
  // The "*" stores the entries relative to "content", so the extracted tree matches expected_
  // without a leading folder. The password may contain a blank because each argument is its own
  // string.
  std::vector<std::wstring> make = {L"a", L"-t7z", Wide(Path("secret.7z")), Wide(Path("content")) + PathSeparator() + L"*",
                                    L"-pcorrect horse"};
  // This switch encrypts the header with the file names; without it only the data is encrypted.
  if (c.hide_names) make.push_back(L"-mhe=on");
  ASSERT_EQ(SevenZip(make), 0);

  C7ZOperator op;
  RecordedEvents events;
  events.Attach(op);
  std::string error;
  std::wstring password = c.password != nullptr ? c.password : L"";
  // A null pointer means no password was given, which is a different input from a pointer to an
  // empty one.
  bool ok = ExtractFromFile(op, Wide(Path("secret.7z")), Wide(Path("out")), c.password ? &password : nullptr, &error);
  EXPECT_EQ(events.errors, c.errors);
  if (c.errors.empty()) {
    EXPECT_TRUE(ok) << error;
    EXPECT_EQ(Tree(Path("out")), expected_);
  } else {
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "Read 7z file error");
    EXPECT_EQ(op.LastError(), kArchiveFileError);
  }
}

// With no password or an empty one the first code is kArchivePasswordNeeded, with a wrong one
// kArchiveDataError; kArchiveFileError follows in each failure. Hiding the names does not change
// what is reported.
INSTANTIATE_TEST_SUITE_P(
    Passwords, EncryptedArchiveTest,
    ::testing::Values(
        PasswordCase{"NamesHiddenNoPassword", true, nullptr, {kArchivePasswordNeeded, kArchiveFileError}},
        PasswordCase{"NamesHiddenEmptyPassword", true, L"", {kArchivePasswordNeeded, kArchiveFileError}},
        PasswordCase{"NamesHiddenWrongPassword", true, L"battery staple", {kArchiveDataError, kArchiveFileError}},
        PasswordCase{"NamesHiddenRightPassword", true, L"correct horse", {}},
        PasswordCase{"DataOnlyNoPassword", false, nullptr, {kArchivePasswordNeeded, kArchiveFileError}},
        PasswordCase{"DataOnlyWrongPassword", false, L"battery staple", {kArchiveDataError, kArchiveFileError}},
        PasswordCase{"DataOnlyRightPassword", false, L"correct horse", {}}),
    [](const ::testing::TestParamInfo<PasswordCase>& info) { return std::string(info.param.name); });

TEST_F(ArchiveOperatorTest, WriterEncryptsNamesAndData) {
  // Letters outside ASCII and a blank check that the password reaches the writer and the reader in
  // the same form.
  std::wstring password = L"p\u00e4ss w\u00f6rd";
  std::string error;
  ASSERT_TRUE(CreateArchiveFromFolder(Wide(Path("content")), Wide(Path("locked.7z")), &password, &error)) << error;
  std::string bytes = ReadText(Path("locked.7z"));
  EXPECT_EQ(bytes.find("readme.txt"), std::string::npos);
  EXPECT_EQ(bytes.find("Norvik Screen Recorder"), std::string::npos);
  C7ZOperator op;
  ASSERT_TRUE(ExtractFromFile(op, Wide(Path("locked.7z")), Wide(Path("out")), &password, &error)) << error;
  EXPECT_EQ(Tree(Path("out")), expected_);
}

// ---- from memory ----

// The folders "<tick>/" directly under the temporary folder that hold an
// archive of ours.
std::vector<fs::path> TickFoldersWithArchive() {
  std::vector<fs::path> found;
  std::error_code error;
  // With an error code passed in, a temporary folder that cannot be opened gives an empty list
  // instead of an exception.
  for (const auto& entry : fs::directory_iterator(FsPath(TempFolder()), error)) {
    if (fs::exists(entry.path() / "_7z" / "7ZFile.7z", error)) found.push_back(entry.path());
  }
  // Directory order is unspecified, so the list is sorted to be the same on each call.
  std::sort(found.begin(), found.end());
  return found;
}

class MemoryExtractionTest : public ArchiveOperatorTest {
 protected:
  void TearDown() override {
    // These folders lie outside the scratch folder, so the base's TearDown would not remove them.
    // Errors are ignored, so one stubborn folder does not stop the rest.
    for (const fs::path& folder : left_behind_) {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
    ArchiveOperatorTest::TearDown();
  }
  // The tick folders that hold exactly `bytes`: tests running at the same
  // time (in this suite or another build's) keep their own archives there
  // too, and each test's archive differs (7z stores the times of its files).
  static std::vector<fs::path> TickFoldersHolding(const std::vector<uint8_t>& bytes) {
    std::vector<fs::path> found;
    for (const fs::path& folder : TickFoldersWithArchive()) {
      if (ReadBytes(folder / "_7z" / "7ZFile.7z") == bytes) found.push_back(folder);
    }
    return found;
  }

  std::vector<fs::path> left_behind_;
};

TEST_F(MemoryExtractionTest, ExtractsAndRemovesItsTemporaryFolder) {
  std::vector<uint8_t> bytes = ReadBytes(Path("plain.7z"));
  C7ZOperator op;
  std::string error;
  ASSERT_TRUE(ExtractFromMemory(op, bytes.data(), bytes.size(), Wide(Path("out")), nullptr, &error, true)) << error;
  EXPECT_EQ(Tree(Path("out")), expected_);
  // The last argument, true, asks for the temporary folder to be removed, so no folder may still
  // hold these bytes.
  EXPECT_EQ(TickFoldersHolding(bytes), std::vector<fs::path>());
}

TEST_F(MemoryExtractionTest, KeptTemporaryFolderHoldsTheArchive) {
  std::vector<uint8_t> bytes = ReadBytes(Path("plain.7z"));
  C7ZOperator op;
  std::string error;
  ASSERT_TRUE(ExtractFromMemory(op, bytes.data(), bytes.size(), Wide(Path("out")), nullptr, &error, false)) << error;
  const std::vector<fs::path> added = TickFoldersHolding(bytes);
  // Noted before the assertion, which leaves the test when it fails; TearDown then still removes
  // the folders.
  left_behind_ = added;
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(ReadBytes(added[0] / "_7z" / "7ZFile.7z"), bytes);
}

// Folders already named after this millisecond and the next ones belong to
// someone else: the extraction waits for a free name and leaves them alone.
TEST_F(MemoryExtractionTest, SameMillisecondGetsAFolderOfItsOwn) {
  std::vector<uint8_t> bytes = ReadBytes(Path("plain.7z"));
  std::string temp = WideToUtf8(TempFolder());
  uint32_t now = TickCountMs();
  std::vector<fs::path> taken;
  // Occupies five names in a row, from the current tick on, since the clock moves while the
  // folders are being made. The names are the tick in lower-case hexadecimal, 255 being "ff"; they
  // have to match what the extraction uses, or no clash is provoked.
  for (uint32_t tick = now; tick < now + 5; ++tick) {
    char name[16];
    std::snprintf(name, sizeof name, "%x", static_cast<unsigned>(tick));
    fs::path folder = fs::u8path(temp) / name;
    // A folder that already exists is neither written to nor noted, so TearDown will not delete
    // it.
    if (fs::exists(folder)) continue;
    fs::create_directories(folder / "_7z");
    WriteText(folder / "_7z" / "7ZFile.7z", "someone else's");
    taken.push_back(folder);
  }
  left_behind_ = taken;
  C7ZOperator first;
  C7ZOperator second;
  std::string error;
  // Both calls keep their folders, which allows them to be counted afterwards.
  ASSERT_TRUE(ExtractFromMemory(first, bytes.data(), bytes.size(), Wide(Path("a")), nullptr, &error, false)) << error;
  ASSERT_TRUE(ExtractFromMemory(second, bytes.data(), bytes.size(), Wide(Path("b")), nullptr, &error, false)) << error;
  for (const fs::path& folder : taken) EXPECT_EQ(ReadText(folder / "_7z" / "7ZFile.7z"), "someone else's");

  std::vector<fs::path> ours;
  for (const fs::path& folder : TickFoldersWithArchive()) {
    // Leaves out the folders made above, then matches on content. Both extractions use the same
    // bytes, so a shared folder would be counted once and give 1 instead of 2.
    if (std::find(taken.begin(), taken.end(), folder) == taken.end() &&
        ReadBytes(folder / "_7z" / "7ZFile.7z") == bytes) {
      ours.push_back(folder);
    }
  }
  left_behind_.insert(left_behind_.end(), ours.begin(), ours.end());
  EXPECT_EQ(ours.size(), 2u);  // two folders, not one shared
  EXPECT_EQ(Tree(Path("a")), expected_);
  EXPECT_EQ(Tree(Path("b")), expected_);
}

TEST_F(MemoryExtractionTest, MissingBytesOrDestinationFail) {
  std::vector<uint8_t> bytes = ReadBytes(Path("plain.7z"));
  C7ZOperator op;
  std::string error;
  // A null pointer fails even with a length of 10, and an empty destination fails even with good
  // bytes.
  EXPECT_FALSE(ExtractFromMemory(op, nullptr, 10, Wide(Path("out")), nullptr, &error, true));
  EXPECT_FALSE(ExtractFromMemory(op, bytes.data(), bytes.size(), L"", nullptr, &error, true));
  EXPECT_FALSE(fs::exists(Path("out")));
}

// Extractions from several threads run one after another: each operator
// hears only its own archive's reports.
TEST_F(ArchiveOperatorTest, ConcurrentCallersEachGetTheirOwnReports) {
  std::wstring password = L"pw";
  std::string error;
  ASSERT_TRUE(CreateArchiveFromFolder(Wide(Path("content")), Wide(Path("locked.7z")), &password, &error)) << error;
  C7ZOperator plain_op;
  C7ZOperator locked_op;
  RecordedEvents plain_events;
  RecordedEvents locked_events;
  plain_events.Attach(plain_op);
  locked_events.Attach(locked_op);
  bool plain_ok = false;
  std::thread plain([&] {
    std::string e;
    // Later rounds extract over the files of the first, which works because existing files are
    // replaced. The threads use separate folders and error strings.
    for (int i = 0; i < 3; ++i) plain_ok = ExtractFromFile(plain_op, Wide(Path("plain.7z")), Wide(Path("p")), nullptr, &e);
  });
  std::thread locked([&] {
    std::string e;
    for (int i = 0; i < 3; ++i) ExtractFromFile(locked_op, Wide(Path("locked.7z")), Wide(Path("l")), nullptr, &e);
  });
  // Both threads have ended before the results are read, so the checks below take no lock.
  plain.join();
  locked.join();
  EXPECT_TRUE(plain_ok);
  EXPECT_TRUE(plain_events.errors.empty());
  // No password is given, so each of the three rounds reports two codes, kArchivePasswordNeeded
  // and kArchiveFileError: 3 x 2 = 6. A report sent to the wrong operator would change this count
  // or fill the plain list.
  EXPECT_EQ(locked_events.errors.size(), 6u);
  EXPECT_TRUE(locked_events.percents.empty() || locked_events.percents.back() <= 100);
  EXPECT_EQ(Tree(Path("p")), expected_);
}

}  // namespace
