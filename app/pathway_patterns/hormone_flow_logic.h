#pragma once

#include <string>
#include <vector>

#include "platform/json/json.h"

namespace ov {

// The readings of the hormone flow page that need no widgets.
namespace hormone_flow {

// The object items of a list value, copied; empty for anything else.
std::vector<json::Json> list(const json::Json* value);
std::vector<json::Json> listAt(const json::Json& object, const char* key);
// The value's text form trimmed; empty for nothing.
std::string str(const json::Json* value);
std::string strAt(const json::Json& object, const char* key);

// One route of a branch as its row shows it.
struct RouteBar {
  double logActivity = 0;
  // Filled share (0 … 1) of the left half (slower) or the right half (faster).
  double leftFill = 0;
  double rightFill = 0;
  std::string speedWords;
};
// The routes of a branch on one scale: the largest |L| of its routes, at least 0.15.
double branchScale(const std::vector<json::Json>& routes);
RouteBar routeBar(const json::Json& route, double scale);

// An area with "id" "estrogen" that stands out (the testosterone therapy note).
bool showsTherapyNote(const json::Json& analysis);
// The non-empty, trimmed items of the whole-genome block's "unavailable" list.
std::vector<std::string> unavailableItems(const json::Json& block);

}  // namespace hormone_flow
}  // namespace ov
