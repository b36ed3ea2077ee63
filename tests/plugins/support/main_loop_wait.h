#pragma once

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/method_result.h"

namespace ov::testing {

// Runs the default main loop until the condition holds (checked at least every 10 ms); false when
// the time ran out first.
bool runLoopUntil(const std::function<bool()>& condition,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Invokes a method through the application's end of the channel and waits for its reply;
// nothing when no reply came in time.
std::optional<engine::MethodResult> callChannel(
    const std::string& channel, const std::string& method,
    const nlohmann::ordered_json& args = nullptr,
    std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace ov::testing
