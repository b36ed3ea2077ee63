/*
 * Walks the list in order, rebuilds a screen's chain of parents for Walker::visit and puts the
 * tiles it returns into the same list.
 */
#include "tests/e2e/gallery/walk.h"

#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace ov::gallery {

int walkScreens(Walker& walker, std::list<Screen>& screens, const std::set<std::string>& only,
                const std::function<void(const Screen&)>& visited) {
  std::map<std::string, const Screen*> byId;
  for (const Screen& screen : screens)
    byId[screen.id] = &screen;
  for (auto it = screens.begin(); it != screens.end(); ++it) {
    if (!only.empty() && !only.contains(it->id))
      continue;
    // Filled from the target upwards, each parent at the front, so it reads root first.
    std::vector<const Screen*> chain;
    for (const Screen* step = &*it; step != nullptr;) {
      chain.insert(chain.begin(), step);
      const auto parent = byId.find(step->parent);
      step = step->parent.empty() || parent == byId.end() ? nullptr : parent->second;
    }
    std::vector<Screen> found = walker.visit(*it, chain);
    if (visited)
      visited(*it);
    const auto next = std::next(it);
    // List nodes do not move on insertion, so pointers in byId and in the walker stay valid.
    for (Screen& tile : found) {
      const auto added = screens.insert(next, std::move(tile));
      byId[added->id] = &*added;
    }
  }
  return walker.missing();
}

}  // namespace ov::gallery
