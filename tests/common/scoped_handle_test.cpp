#include "common/system/scoped_handle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "scratch_folder.h"

namespace {

// Handles are small integers; -1 is "none". Closes are recorded in the log
// the traits object points to, so the test also shows that a traits object's
// state travels with the handle.
struct RecordingTraits {
  using Handle = int;
  std::vector<int>* closed = nullptr;
  static Handle Invalid() noexcept { return -1; }
  static bool IsValid(Handle h) noexcept { return h >= 0; }
  void Close(Handle h) const noexcept { closed->push_back(h); }
};
using ScopedRecorded = ScopedHandle<RecordingTraits>;

TEST(ScopedHandleTest, ClosesOnceAtEndOfScope) {
  std::vector<int> closed;
  {
    ScopedRecorded handle(7, RecordingTraits{&closed});
    EXPECT_TRUE(handle.valid());
    EXPECT_EQ(handle.get(), 7);
  }
  EXPECT_EQ(closed, std::vector<int>{7});
}

TEST(ScopedHandleTest, EmptyAndInvalidAreNotClosed) {
  std::vector<int> closed;
  { ScopedRecorded empty; EXPECT_FALSE(empty); }
  { ScopedRecorded invalid(-5, RecordingTraits{&closed}); EXPECT_FALSE(invalid.valid()); }
  EXPECT_TRUE(closed.empty());
}

TEST(ScopedHandleTest, MoveTransfersOwnershipAndTraits) {
  std::vector<int> closed;
  ScopedRecorded first(1, RecordingTraits{&closed});
  ScopedRecorded second(std::move(first));
  EXPECT_FALSE(first.valid());
  EXPECT_EQ(second.get(), 1);

  std::vector<int> closed_other;
  ScopedRecorded third(2, RecordingTraits{&closed_other});
  third = std::move(second);  // closes 2 with its own traits, takes 1
  EXPECT_EQ(closed_other, std::vector<int>{2});
  EXPECT_TRUE(closed.empty());
  third.reset();
  EXPECT_EQ(closed, std::vector<int>{1});
  EXPECT_FALSE(third.valid());
}

TEST(ScopedHandleTest, ReleaseResetAndReceive) {
  std::vector<int> closed;
  ScopedRecorded handle(3, RecordingTraits{&closed});
  EXPECT_EQ(handle.release(), 3);
  EXPECT_TRUE(closed.empty());

  handle.reset(4);
  handle.reset(4);  // the same handle again is not closed
  EXPECT_TRUE(closed.empty());
  handle.reset(5);
  EXPECT_EQ(closed, std::vector<int>{4});

  *handle.receive() = 6;  // closes 5, then holds what the "system call" stored
  EXPECT_EQ(closed, (std::vector<int>{4, 5}));
  EXPECT_EQ(handle.get(), 6);
}

class ScopedStdioFileTest : public ScratchFolderTest {};

TEST_F(ScopedStdioFileTest, ClosesTheStream) {
  const std::filesystem::path path = PathOf("out.txt");
  {
    ScopedStdioFile file(std::fopen(path.string().c_str(), "wb"));
    ASSERT_TRUE(file);
    std::fputs("data", file.get());
  }  // fclose flushes
  EXPECT_EQ(std::filesystem::file_size(path), 4u);
  ScopedStdioFile missing(std::fopen(PathOf("missing").string().c_str(), "rb"));
  EXPECT_FALSE(missing);
}

}  // namespace
