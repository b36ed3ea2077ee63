#pragma once

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/method_result.h"
#include "platform/async/run_until_complete.h"

namespace ov::testing {

// Waits on the default main loop: however long for what surely comes, or up to a time for a test
// of what does not.
using async::runLoopUntil;

// Invokes a method through the application's end of the channel and waits for its reply.
engine::MethodResult callChannel(const std::string& channel, const std::string& method,
                                 const nlohmann::ordered_json& args = nullptr);

}  // namespace ov::testing
