#include "ui/loading_painter.h"

#include <gdk/gdk.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/loading_timing.h"
#include "ui/paint_colour.h"
#include "ui/palette.h"
#include "ui/toolkit.h"

namespace ov::ui {

namespace {

bool samePixels(GdkPixbuf* a, GdkPixbuf* b) {
  return gdk_pixbuf_get_width(a) == gdk_pixbuf_get_width(b) &&
         gdk_pixbuf_get_height(a) == gdk_pixbuf_get_height(b) &&
         gdk_pixbuf_get_rowstride(a) == gdk_pixbuf_get_rowstride(b) &&
         gdk_pixbuf_get_n_channels(a) == gdk_pixbuf_get_n_channels(b) &&
         std::memcmp(
             gdk_pixbuf_read_pixels(a), gdk_pixbuf_read_pixels(b),
             static_cast<std::size_t>(gdk_pixbuf_get_rowstride(a)) * gdk_pixbuf_get_height(a)) == 0;
}

// Ready to paint: converted once here instead of on every frame.
Cairo::RefPtr<Cairo::ImageSurface> toSurface(GdkPixbuf* pixbuf) {
  cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(pixbuf, 1, nullptr);
  return Cairo::RefPtr<Cairo::ImageSurface>(new Cairo::ImageSurface(surface, true));
}

}  // namespace

const LoadingFrames& LoadingFrames::shared() {
  static const LoadingFrames frames = read(assetPath("images/helix_rotate.gif"));
  return frames;
}

LoadingFrames LoadingFrames::read(const std::string& path) {
  LoadingFrames out;
  GError* error = nullptr;
  GdkPixbufAnimation* animation = gdk_pixbuf_animation_new_from_file(path.c_str(), &error);
  if (!animation) {
    g_clear_error(&error);
    return out;
  }
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GTimeVal time{0, 0};
  GdkPixbufAnimationIter* iter = gdk_pixbuf_animation_get_iter(animation, &time);
  // Walk one loop of the animation: stop when the first frame comes round again.
  GdkPixbuf* first = nullptr;
  for (int i = 0; i < 1000; ++i) {
    GdkPixbuf* frame = gdk_pixbuf_copy(gdk_pixbuf_animation_iter_get_pixbuf(iter));
    const int delay = gdk_pixbuf_animation_iter_get_delay_time(iter);
    if (first && samePixels(frame, first)) {
      g_object_unref(frame);
      break;
    }
    if (!first)
      first = GDK_PIXBUF(g_object_ref(frame));
    out.frames.push_back(toSurface(frame));
    g_object_unref(frame);
    out.delaysMs.push_back(delay < 0 ? 1000 : std::max(delay, 10));
    if (delay < 0)
      break;
    g_time_val_add(&time, static_cast<glong>(out.delaysMs.back()) * 1000);
    gdk_pixbuf_animation_iter_advance(iter, &time);
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (first)
    g_object_unref(first);
  g_object_unref(iter);
  g_object_unref(animation);
  return out;
}

void roundedRectangle(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double width,
                      double height, double radius) {
  radius = std::clamp(radius, 0.0, std::min(width, height) / 2);
  cr->begin_new_sub_path();
  cr->arc(x + width - radius, y + radius, radius, -M_PI / 2, 0);
  cr->arc(x + width - radius, y + height - radius, radius, 0, M_PI / 2);
  cr->arc(x + radius, y + height - radius, radius, M_PI / 2, M_PI);
  cr->arc(x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

void paintLoadingPicture(const Cairo::RefPtr<Cairo::Context>& cr,
                         const Cairo::RefPtr<Cairo::ImageSurface>& frame, double cx, double cy,
                         double side, double scale, double opacity) {
  if (side <= 0 || opacity <= 0)
    return;
  cr->save();
  cr->translate(cx, cy);
  cr->scale(scale, scale);
  roundedRectangle(cr, -side / 2, -side / 2, side, side, loading::kCornerRadius);
  cr->clip();
  if (frame) {
    // Fitted inside the square, centred, keeping its proportions.
    const double fit = std::min(side / frame->get_width(), side / frame->get_height());
    const double w = frame->get_width() * fit;
    const double h = frame->get_height() * fit;
    cr->translate(-w / 2, -h / 2);
    cr->scale(fit, fit);
    cr->set_source(frame, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr->cobj()), CAIRO_FILTER_GOOD);
    cr->paint_with_alpha(opacity);
  } else {
    setSourceColour(cr, palette::kTealPale, opacity);
    cr->paint();
  }
  cr->restore();
}

}  // namespace ov::ui
