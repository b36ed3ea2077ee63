#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/log/log.h"
#include "platform/log/throttled_printer.h"

namespace ov::testing {

// Collects the diagnostic lines written while it lives. The previous printer comes back even when
// a failed assertion or an exception leaves the test early (a printer left dangling on a dead
// stack frame would hang the next line written).
class CapturedDiagnostics {
 public:
  CapturedDiagnostics()
      : printer_([this](std::string_view line) { lines_.emplace_back(line); }),
        previous_(log::setPrinterForTesting(&printer_)) {}
  ~CapturedDiagnostics() { stop(); }
  CapturedDiagnostics(const CapturedDiagnostics&) = delete;
  CapturedDiagnostics& operator=(const CapturedDiagnostics&) = delete;

  const std::vector<std::string>& lines() {
    printer_.flush();
    return lines_;
  }
  // Restores the previous printer now.
  void stop() {
    if (!stopped_) {
      printer_.flush();
      log::setPrinterForTesting(previous_);
      stopped_ = true;
    }
  }

 private:
  std::vector<std::string> lines_;
  log::ThrottledPrinter printer_;
  log::ThrottledPrinter* previous_;
  bool stopped_ = false;
};

}  // namespace ov::testing
