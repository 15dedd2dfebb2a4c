#pragma once
// The HRESULT-style results the download engine speaks, without <windows.h>.
//
// The names carry a "k" prefix (kS_OK, kE_FAIL, ...) because <winerror.h>
// defines S_OK, E_FAIL, E_INVALIDARG, E_POINTER and E_ABORT as macros: a
// constant with the bare name would be rewritten by the preprocessor in every
// Windows file that includes both headers. The values are the Windows ones, so
// a result can be compared with the system's constants or logged as the same
// hexadecimal code a Windows developer knows.
//
// Every function here is a constant expression; safe from any thread.
#include <cstdint>

using HResult = int32_t;

constexpr HResult kS_OK = 0;
constexpr HResult kE_FAIL = static_cast<HResult>(0x80004005u);
constexpr HResult kE_INVALIDARG = static_cast<HResult>(0x80070057u);
constexpr HResult kE_POINTER = static_cast<HResult>(0x80004003u);
constexpr HResult kE_ABORT = static_cast<HResult>(0x80004004u);

// Negative results are failures, as with the system's FAILED().
constexpr bool HrFailed(HResult result) { return result < 0; }
constexpr bool HrSucceeded(HResult result) { return result >= 0; }
