/*
 * Reads hormone steps from JSON and words how fast a step runs. The speed functions work on the
 * natural logarithm of an activity, where 0 means unchanged and the sign gives the direction, so
 * callers pass a value through hormoneLogActivity first. parse treats null like a missing field,
 * but throws on a wrongly typed list or activity.
 */
#include "app/hormone/hormone_step.h"

#include <algorithm>
#include <cmath>

#include "platform/json/type_error.h"

namespace ov {
namespace {

const json::Json* member(const json::Json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

const json::Json& listOrThrow(const json::Json& value, const char* key) {
  if (!value.is_array())
    throw json::TypeError(std::string("A step's \"") + key + "\" must be a list");
  return value;
}

}  // namespace

double hormoneLogActivity(double activity) {
  // Clamping keeps the logarithm finite: an activity of 0 gives about -13.8 instead of minus
  // infinity.
  return std::log(std::min(std::max(activity, 0.000001), 1000000.0));
}

bool hormoneChanged(double logActivity) {
  // The limit is on the logarithm: activity 1.02 gives 0.0198 and counts as unchanged, 0.98 gives
  // -0.0202 and counts as changed.
  return std::abs(logActivity) >= 0.02;
}

// Activity 0.9 gives -0.105, "a bit slower"; 1.2 gives 0.18, "faster"; 0.5 gives -0.69, "much
// slower". Exactly 0 would read "a bit slower", so hormoneSpeedWords checks hormoneChanged first.
std::string hormoneSpeedWord(double logActivity) {
  const double size = std::abs(logActivity);
  const std::string direction = logActivity > 0 ? "faster" : "slower";
  if (size < 0.15)
    return "a bit " + direction;
  if (size >= 0.5)
    return "much " + direction;
  return direction;
}

std::string hormoneSpeedWords(double logActivity) {
  return hormoneChanged(logActivity) ? hormoneSpeedWord(logActivity) : "typical";
}

// Items that are not objects are skipped, but one bad "genes", "activity" or "drivers" field
// throws and no steps are returned.
std::vector<HormoneStep> HormoneStep::parse(const json::Json& value) {
  std::vector<HormoneStep> steps;
  if (!value.is_array())
    return steps;
  for (const json::Json& item : value) {
    if (!item.is_object())
      continue;
    HormoneStep step;
    if (const json::Json* from = member(item, "from"))
      step.from = json::textOf(*from);
    if (const json::Json* to = member(item, "to"))
      step.to = json::textOf(*to);
    if (const json::Json* genes = member(item, "genes")) {
      for (const json::Json& gene : listOrThrow(*genes, "genes"))
        step.genes.push_back(json::textOf(gene));
    }
    if (const json::Json* activity = member(item, "activity")) {
      if (!activity->is_number())
        throw json::TypeError("A step's \"activity\" must be a number");
      step.activity = activity->get<double>();
    }
    if (const json::Json* drivers = member(item, "drivers")) {
      for (const json::Json& driver : listOrThrow(*drivers, "drivers")) {
        if (driver.is_object())
          step.drivers.push_back(driver);
      }
    }
    // A value that is not a boolean counts as false and does not throw.
    if (const json::Json* highlight = member(item, "highlight"))
      step.highlight = highlight->is_boolean() && highlight->get<bool>();
    steps.push_back(std::move(step));
  }
  return steps;
}

// Expects objects, which parse ensures by dropping other drivers. Two drivers give, for example,
// "G1 slower, G2 faster".
std::string hormoneDriversText(const std::vector<json::Json>& drivers) {
  std::string text;
  for (const json::Json& driver : drivers) {
    if (!text.empty())
      text += ", ";
    const json::Json* gene = member(driver, "gene");
    const json::Json* direction = member(driver, "direction");
    text += (gene != nullptr ? json::textOf(*gene) : "") + " " +
            (direction != nullptr ? json::textOf(*direction) : "");
  }
  return text;
}

}  // namespace ov
