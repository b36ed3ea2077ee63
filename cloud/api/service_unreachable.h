#pragma once

#include <exception>

namespace ov::cloud {

// Whether a failure means the service was not reached at all (no connection, a refused or reset
// connection, a time-out) rather than an answer it gave. Screens say so in the user's words
// instead of quoting the network layer.
bool isServiceUnreachable(const std::exception& error);

}  // namespace ov::cloud
