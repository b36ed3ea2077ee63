#pragma once

#include <functional>
#include <list>
#include <set>
#include <string>

#include "tests/e2e/gallery/walker.h"

namespace ov::gallery {

// Every screen of the list that is selected (every one when none is), each reached the way its
// chain of parents leads, in list order; the tiles a screen opens are walked right after it.
// `visited` is told of each screen once the walker is done with it, reached or not. Returns the
// pictures or screens not captured.
int walkScreens(Walker& walker, std::list<Screen>& screens, const std::set<std::string>& only,
                const std::function<void(const Screen&)>& visited = {});

}  // namespace ov::gallery
