#pragma once
// Time sources behind the portability seam.
#include <cstdint>
#include <ctime>

// Milliseconds since an arbitrary start, wrapping like the system tick count.
uint32_t TickCountMs();

// The current local time (thread-safe; never returns a shared buffer).
std::tm LocalTimeNow();
