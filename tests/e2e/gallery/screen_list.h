#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/gallery/walker.h"

namespace ov::gallery {

// The dev cloud's seeded logins by the names the screens use: "demo", "tester", "admin".
std::map<std::string, Login> seededLogins();
// Every screen the walk opens by name, parents before their children; the hubs' tiles are found
// on the way.
std::list<Screen> galleryScreens();
// Hub buttons that screens of the list open: not walked again as tiles.
std::vector<std::string> listedTiles();

}  // namespace ov::gallery
