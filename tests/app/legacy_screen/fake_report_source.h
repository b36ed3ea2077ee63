#pragma once

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "app/legacy_reports/legacy_report_source.h"
#include "platform/async/sleep.h"

namespace ov::test {

// A source that answers each load with the next scripted outcome (the last one repeats), a
// little later, as a real download would.
class FakeReportSource : public LegacyReportSource {
 public:
  struct Failure {
    std::string message;
  };
  using Outcome = std::variant<std::optional<LegacyReport>, Failure>;

  explicit FakeReportSource(std::deque<Outcome> outcomes) : outcomes_(std::move(outcomes)) {}

  async::Task<std::optional<LegacyReport>> load() const override {
    ++loads;
    Outcome outcome = outcomes_.front();
    if (outcomes_.size() > 1) {
      outcomes_.pop_front();
    }
    auto pause = async::sleepFor(std::chrono::milliseconds(5));
    co_await pause;
    if (auto* failure = std::get_if<Failure>(&outcome)) {
      throw std::runtime_error(failure->message);
    }
    co_return std::get<std::optional<LegacyReport>>(outcome);
  }

  mutable int loads = 0;

 private:
  mutable std::deque<Outcome> outcomes_;
};

}  // namespace ov::test
