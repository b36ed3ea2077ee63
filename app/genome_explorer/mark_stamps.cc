/*
 * Caches small drawings as images and copies them onto whole target pixels. The constructor
 * decides whether copying is possible and, if so, saves the context and resets its matrix; the
 * destructor undoes this, so the object must end before the caller restores an outer state.
 * `paint` maps a centre to a pixel and phase, draws the image on first need and then copies it.
 */
#include "app/genome_explorer/mark_stamps.h"

#include <algorithm>
#include <cmath>

#include "ui/paint_variant.h"

namespace ov {

namespace {

// Splits a pixel coordinate into its whole pixel and the nearest phase.
std::pair<int, int> split(double pixel) {
  int whole = static_cast<int>(std::floor(pixel));
  int phase = static_cast<int>(std::lround((pixel - whole) * MarkStamps::kPhases));
  // Rounding can reach the next pixel: 10.3 gives pixel 10 and phase 1, while 10.9 gives pixel 11
  // and phase 0.
  if (phase == MarkStamps::kPhases) {
    ++whole;
    phase = 0;
  }
  return {whole, phase};
}

}  // namespace

MarkStamps::MarkStamps(cairo_t* cr, double reach) : cr_(cr) {
  cairo_get_matrix(cr, &matrix_);
  cairo_surface_t* target = cairo_get_group_target(cr);
  cairo_surface_get_device_scale(target, &deviceScaleX_, &deviceScaleY_);
  cairo_surface_get_device_offset(target, &offsetX_, &offsetY_);
  const double pixelsX = matrix_.xx * deviceScaleX_;
  const double pixelsY = matrix_.yy * deviceScaleY_;
  // Copying needs an unrotated, unmirrored matrix. The 64 px limit also bounds the memory for each
  // stamp.
  stamping_ = matrix_.xy == 0 && matrix_.yx == 0 && pixelsX > 0 && pixelsY > 0 &&
              std::isfinite(reach) && reach * std::max(pixelsX, pixelsY) < 64;
  if (stamping_) {
    // The two extra pixels leave room for the phase shift and soft edges. A reach of 4.5 at scale
    // 2 gives 9 + 2 = 11, so stamps are 23 px square.
    half_ = static_cast<int>(std::ceil(reach * std::max(pixelsX, pixelsY))) + 2;
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
  }
}

MarkStamps::~MarkStamps() {
  if (stamping_)
    cairo_restore(cr_);
  for (auto& [key, stamp] : stamps_)
    cairo_pattern_destroy(stamp);
}

void MarkStamps::paint(std::uint64_t kind, GenomePoint centre, const Draw& draw) {
  if (!stamping_) {
    draw(cr_, centre);
    return;
  }
  const double pixelsX = matrix_.xx * deviceScaleX_;
  const double pixelsY = matrix_.yy * deviceScaleY_;
  // Where the centre falls on the target's pixels.
  const auto [column, phaseX] = split(pixelsX * centre.x + matrix_.x0 * deviceScaleX_ + offsetX_);
  const auto [row, phaseY] = split(pixelsY * centre.y + matrix_.y0 * deviceScaleY_ + offsetY_);
  const int size = 2 * half_ + 1;
  // The reference points into the map, so a new pattern assigned below is stored for later copies.
  cairo_pattern_t*& pattern = stamps_[{kind, phaseX, phaseY}];
  if (pattern == nullptr) {
    cairo_surface_t* stamp = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* s = cairo_create(stamp);
    ui::markPaintVariant(s, ui::paintVariantOf(cr_));
    // Curves are flattened as finely as on the target, whose tolerance is in its device units.
    cairo_set_tolerance(s, cairo_get_tolerance(cr_) * std::max(deviceScaleX_, deviceScaleY_));
    cairo_scale(s, pixelsX, pixelsY);
    // The scale multiplies these coordinates, so dividing first puts the centre on the middle
    // pixel plus its phase.
    draw(s, {(half_ + static_cast<double>(phaseX) / kPhases) / pixelsX,
             (half_ + static_cast<double>(phaseY) / kPhases) / pixelsY});
    cairo_destroy(s);
    cairo_surface_flush(stamp);
    // Set only after drawing, which worked in raw pixels; from here the stamp measures itself in
    // the target's units.
    cairo_surface_set_device_scale(stamp, deviceScaleX_, deviceScaleY_);
    pattern = cairo_pattern_create_for_surface(stamp);
    // The pattern holds its own reference, so the surface lives until the destructor frees the
    // pattern.
    cairo_surface_destroy(stamp);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  }
  // The context is in device space, so the stamp's pixels fall on the target's one to one.
  const double left = (column - half_ - offsetX_) / deviceScaleX_;
  const double top = (row - half_ - offsetY_) / deviceScaleY_;
  cairo_matrix_t place;
  // A pattern matrix maps from the context to the pattern, hence the negative offsets. It is set
  // for every copy because copies share the pattern.
  cairo_matrix_init_translate(&place, -left, -top);
  cairo_pattern_set_matrix(pattern, &place);
  cairo_set_source(cr_, pattern);
  cairo_rectangle(cr_, left, top, size / deviceScaleX_, size / deviceScaleY_);
  cairo_fill(cr_);
}

}  // namespace ov
