#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <string>
#include <vector>

namespace ov::ui {

// The frames of the loading picture, read once from the assets.
struct LoadingFrames {
  std::vector<Cairo::RefPtr<Cairo::ImageSurface>> frames;
  std::vector<int> delaysMs;

  static const LoadingFrames& shared();
  // Reads every frame of a (possibly animated) picture; empty when it cannot be read.
  static LoadingFrames read(const std::string& path);
};

// Paints one frame fitted inside a square of `side` centred on (cx, cy), with rounded corners,
// scaled about the centre and faded. Without a frame it paints a plain rounded square.
void paintLoadingPicture(const Cairo::RefPtr<Cairo::Context>& cr,
                         const Cairo::RefPtr<Cairo::ImageSurface>& frame, double cx, double cy,
                         double side, double scale, double opacity);

// A rounded rectangle path.
void roundedRectangle(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double width,
                      double height, double radius);

}  // namespace ov::ui
