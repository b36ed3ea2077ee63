#pragma once

#include <cairomm/context.h>
#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ov::ui {

using Painter = std::function<void(const Cairo::RefPtr<Cairo::Context>&)>;

// PNG bytes of a painter drawing into width × height logical pixels at a pixel ratio (2 gives a
// picture twice as wide and high). The background stays transparent unless the painter fills it.
std::vector<std::uint8_t> paintToPng(const Painter& painter, int width, int height,
                                     double pixelRatio = 1.0);

// PNG bytes of a widget as it is drawn now. Throws std::runtime_error for a widget that is not
// shown in a window.
std::vector<std::uint8_t> widgetToPng(Gtk::Widget& widget, double pixelRatio = 1.0);

// Writes bytes to a file; throws std::runtime_error with the path when that fails.
void writePngFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace ov::ui
