#pragma once

namespace ov {

// The standard disclaimer under every legacy report; the hub hands it to each report screen.
inline constexpr const char* kReportDisclaimer =
    "For scientific and educational information only. It does not diagnose, treat or prevent any "
    "condition. Talk to your doctor before starting, stopping or changing any treatment.";

}  // namespace ov
