#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/json.h"

namespace ov {

enum class InteractionSeverity { critical, high, moderate, low, unknown };

// One gene combination that stands out, as its card shows it.
struct GeneInteraction {
  std::vector<std::string> genes;
  std::string name;
  std::string condition;
  std::string mechanism;
  std::string severity;
  std::vector<std::string> recommendations;

  // Absent fields take "Unknown Interaction", "moderate" or empty values.
  static GeneInteraction fromJson(const json::Json& object);
};

// The level of a severity text, compared in lower case.
InteractionSeverity severityOf(const std::string& severity);
// "Critical Risk", "High Risk", "Moderate Risk", "Low Risk", "Unknown".
std::string severityLabel(InteractionSeverity severity);
// The one colour of each severity, 0xRRGGBB.
std::uint32_t severityColor(InteractionSeverity severity);

}  // namespace ov
