#pragma once

#include <cstddef>

// Counts what operator new hands out in a program that links counting_allocator.cc, so a test
// or benchmark can bound the memory a piece of code takes at its peak.
namespace ov::testing {

// Bytes allocated with operator new and not yet freed.
std::size_t liveAllocatedBytes();

// The most that was live at once since the last reset.
std::size_t peakAllocatedBytes();

// Starts a new peak from what is live now.
void resetPeakAllocatedBytes();

}  // namespace ov::testing
