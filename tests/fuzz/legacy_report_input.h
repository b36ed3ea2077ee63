#pragma once

#include <optional>
#include <stdexcept>

#include "app/legacy_reports/legacy_report.h"
#include "tests/fuzz/fuzz_input.h"

namespace ov::fuzz {

// The input read as a legacy report file, or nothing when it is not JSON or the reader refuses
// it with its own error (ReportFormatError, or json::TypeError for a value of another type).
inline std::optional<LegacyReport> legacyReportOf(const std::uint8_t* data, std::size_t size) {
  json::Json doc;
  if (!parseJson(textOf(data, size), doc))
    return std::nullopt;
  try {
    return LegacyReport::fromJson(doc);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

}  // namespace ov::fuzz
