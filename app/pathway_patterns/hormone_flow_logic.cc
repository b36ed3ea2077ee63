/*
 * Reads parts of the hormone analysis JSON and turns them into values ready to show: route bars,
 * the therapy note flag and the list of unavailable items. The list and text helpers treat missing
 * or null values as empty, while a route's activity and the unavailable list throw a TypeError
 * when they have the wrong type. For a group of routes, call branchScale first and pass its result
 * to routeBar, so that their bars can be compared.
 */
#include "app/pathway_patterns/hormone_flow_logic.h"

#include <algorithm>
#include <cmath>

#include "app/hormone/hormone_step.h"
#include "platform/json/type_error.h"
#include "platform/text/trim.h"

namespace ov::hormone_flow {

// Entries that are not objects are dropped, so callers can use find on the items without checking.
// The items are copies and do not depend on the source value.
std::vector<json::Json> list(const json::Json* value) {
  std::vector<json::Json> items;
  if (value == nullptr || !value->is_array())
    return items;
  for (const json::Json& item : *value) {
    if (item.is_object())
      items.push_back(item);
  }
  return items;
}

std::vector<json::Json> listAt(const json::Json& object, const char* key) {
  if (!object.is_object())
    return {};
  const auto found = object.find(key);
  return list(found == object.end() ? nullptr : &*found);
}

std::string str(const json::Json* value) {
  if (value == nullptr || value->is_null())
    return "";
  return std::string(text::trim(json::textOf(*value)));
}

std::string strAt(const json::Json& object, const char* key) {
  if (!object.is_object())
    return "";
  const auto found = object.find(key);
  return str(found == object.end() ? nullptr : &*found);
}

namespace {

// A missing or null activity counts as 1.0.
double routeLog(const json::Json& route) {
  const auto found = route.find("activity");
  if (found == route.end() || found->is_null())
    return hormoneLogActivity(1.0);
  if (!found->is_number())
    throw json::TypeError("A route's \"activity\" must be a number");
  return hormoneLogActivity(found->get<double>());
}

}  // namespace

double branchScale(const std::vector<json::Json>& routes) {
  // The floor stops tiny changes from filling the bar and keeps the scale above zero for the
  // division in routeBar. With log values 0.05 and -0.1 the scale stays 0.15, and the bars fill to
  // about 0.33 and 0.67.
  double scale = 0.15;
  for (const json::Json& route : routes)
    scale = std::max(scale, std::abs(routeLog(route)));
  return scale;
}

RouteBar routeBar(const json::Json& route, double scale) {
  RouteBar bar;
  bar.logActivity = routeLog(route);
  // The scale must be above zero. The clamp matters when it comes from other routes, as a larger
  // value would overfill the bar.
  const double share = std::clamp(std::abs(bar.logActivity) / scale, 0.0, 1.0);
  if (bar.logActivity < 0)
    bar.leftFill = share;
  else if (bar.logActivity > 0)
    bar.rightFill = share;
  bar.speedWords = hormoneSpeedWords(bar.logActivity);
  return bar;
}

bool showsTherapyNote(const json::Json& analysis) {
  for (const json::Json& area : listAt(analysis, "areas")) {
    const auto id = area.find("id");
    const auto standsOut = area.find("stands_out");
    // The flag must be a real boolean true; a number or the text "true" does not count.
    if (id != area.end() && *id == "estrogen" && standsOut != area.end() &&
        standsOut->is_boolean() && standsOut->get<bool>())
      return true;
  }
  return false;
}

std::vector<std::string> unavailableItems(const json::Json& block) {
  std::vector<std::string> items;
  const auto found = block.find("unavailable");
  if (found == block.end() || found->is_null())
    return items;
  if (!found->is_array())
    throw json::TypeError("\"unavailable\" must be a list");
  for (const json::Json& item : *found) {
    // Entries are trimmed as text, so null and blank ones vanish and a number is kept as its text.
    std::string text = str(&item);
    if (!text.empty())
      items.push_back(std::move(text));
  }
  return items;
}

}  // namespace ov::hormone_flow
