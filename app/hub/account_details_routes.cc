/*
 * Keeps one process-wide set of routes, empty at first; setting replaces every hook at once.
 */
#include "app/hub/account_details_routes.h"

#include <utility>

namespace ov {
namespace {

HubRoutes& current() {
  static HubRoutes routes;
  return routes;
}

}  // namespace

const HubRoutes& hubRoutes() {
  return current();
}

void setHubRoutes(HubRoutes routes) {
  current() = std::move(routes);
}

}  // namespace ov
