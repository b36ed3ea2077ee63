#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace ov {

// A transient message a report view-model asks its screen to show at the bottom of the window.
struct ReportMessage {
  std::string text;
  // None: the toolkit's default duration.
  std::optional<std::chrono::milliseconds> duration;
  std::string actionLabel;  // empty: no action
  std::function<void()> action;

  static ReportMessage forSeconds(std::string text, int seconds) {
    return {std::move(text), std::chrono::seconds(seconds), {}, {}};
  }
  static ReportMessage withDefaultDuration(std::string text) {
    return {std::move(text), {}, {}, {}};
  }
};

}  // namespace ov
