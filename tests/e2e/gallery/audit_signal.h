#pragma once

#include <csignal>

namespace ov::gallery {

// The signal the walker sends the program to have its audit module audit the screen.
inline constexpr int kAuditSignal = SIGUSR2;

}  // namespace ov::gallery
