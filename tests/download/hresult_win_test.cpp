// Windows only: our constants equal the system's, and both headers can be
// included together without the macros clashing with our names.
#include "common/system/windows_headers.h"
#include "download/core/hresult.h"

#include <gtest/gtest.h>

namespace {

static_assert(kS_OK == S_OK);
static_assert(kE_FAIL == E_FAIL);
static_assert(kE_INVALIDARG == E_INVALIDARG);
static_assert(kE_POINTER == E_POINTER);
static_assert(kE_ABORT == E_ABORT);

TEST(HResultWindows, MatchesSystemMacros) { EXPECT_TRUE(FAILED(kE_FAIL)); }

}  // namespace
