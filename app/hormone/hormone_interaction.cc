/*
 * Turns the JSON of a gene combination into a GeneInteraction and its severity text into a level,
 * label and colour. fromJson fills gaps with defaults, so the result is usable for any input. The
 * severity stays a text in the struct; severityOf maps it to the level that severityLabel and
 * severityColor take.
 */
#include "app/hormone/hormone_interaction.h"

#include "platform/text/lower_case_map.h"

namespace ov {
namespace {

// The fallback stands in for an absent or null value only; an empty string that is present does
// not bring it in.
std::string textOr(const json::Json& object, const char* key, const char* fallback) {
  const auto found = object.find(key);
  return found == object.end() || found->is_null() ? fallback : json::textOf(*found);
}

// Anything but an array gives an empty list, so a single string under the key is not taken as one
// item.
std::vector<std::string> texts(const json::Json& object, const char* key) {
  std::vector<std::string> result;
  const auto found = object.find(key);
  if (found != object.end() && found->is_array()) {
    for (const json::Json& item : *found)
      result.push_back(json::textOf(item));
  }
  return result;
}

}  // namespace

GeneInteraction GeneInteraction::fromJson(const json::Json& object) {
  GeneInteraction interaction;
  // The same defaults as for an object without fields, in the order the struct declares them.
  if (!object.is_object())
    return {{}, "Unknown Interaction", "", "", "moderate", {}};
  interaction.genes = texts(object, "genes");
  interaction.name = textOr(object, "name", "Unknown Interaction");
  interaction.condition = textOr(object, "condition", "");
  interaction.mechanism = textOr(object, "mechanism", "");
  interaction.severity = textOr(object, "severity", "moderate");
  interaction.recommendations = texts(object, "recommendations");
  return interaction;
}

// The whole text has to match: "High" gives high, but "very high" gives unknown. A missing
// severity differs from an unrecognised one, since fromJson has already made it "moderate".
InteractionSeverity severityOf(const std::string& severity) {
  const std::string lower = text::toLowerCase(severity);
  if (lower == "critical")
    return InteractionSeverity::critical;
  if (lower == "high")
    return InteractionSeverity::high;
  if (lower == "moderate")
    return InteractionSeverity::moderate;
  if (lower == "low")
    return InteractionSeverity::low;
  return InteractionSeverity::unknown;
}

std::string severityLabel(InteractionSeverity severity) {
  switch (severity) {
    case InteractionSeverity::critical:
      return "Critical Risk";
    case InteractionSeverity::high:
      return "High Risk";
    case InteractionSeverity::moderate:
      return "Moderate Risk";
    case InteractionSeverity::low:
      return "Low Risk";
    case InteractionSeverity::unknown:
      return "Unknown";
  }
  // Reached only by a value outside the enum.
  return "Unknown";
}

// White reads on each (4.5:1), and each reads as an icon on its pale tint; turned over for the dark
// theme, the surface's dark colour reads on them.
std::uint32_t severityColor(InteractionSeverity severity) {
  // A lighter shade could lose the contrast with white, so check it before changing a value.
  switch (severity) {
    case InteractionSeverity::critical:
      return 0xD32F2F;
    case InteractionSeverity::high:
      return 0xBF360C;
    case InteractionSeverity::moderate:
      return 0x8D6708;
    case InteractionSeverity::low:
      return 0x2E7D32;
    case InteractionSeverity::unknown:
      return 0x757575;
  }
  return 0x757575;
}

}  // namespace ov
