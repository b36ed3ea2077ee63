#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace ov::gallery {

// The window widths of "360 700 1280" (spaces or commas between them), in the order given, each
// once; nullopt for anything else, or a width narrower than 200 px or wider than 4000 px.
std::optional<std::vector<int>> parseWidths(std::string_view text);

// The widths a screen is pictured at: the walk's, then the screen's own extra ones not among them.
std::vector<int> widthsFor(const std::vector<int>& walk, const std::vector<int>& alsoAt);

}  // namespace ov::gallery
