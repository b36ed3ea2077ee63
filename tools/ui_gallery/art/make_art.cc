// Draws the loading helix frames and the product picture. Run by make_art.sh, which assembles
// the frames into assets/images/helix_rotate.gif; the results are committed.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct Colour {
  double r, g, b;
};
constexpr Colour kTeal{0, 128 / 255.0, 128 / 255.0};
constexpr Colour kTealLight{0, 165 / 255.0, 165 / 255.0};
constexpr Colour kMint{124 / 255.0, 207 / 255.0, 198 / 255.0};
constexpr Colour kAmber{249 / 255.0, 168 / 255.0, 37 / 255.0};

Colour mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A double helix standing upright in (top, bottom), turned by `phase`.
void paintHelix(cairo_t* cr, double cx, double top, double bottom, double amplitude, double phase,
                double thickness, Colour front, Colour back, Colour rungA, Colour rungB) {
  const double turn = 2 * M_PI / ((bottom - top) / 1.6);
  auto strandX = [&](int strand, double y) {
    return cx + amplitude * std::sin(turn * (y - top) + phase + strand * M_PI);
  };
  auto depth = [&](int strand, double y) {
    return std::cos(turn * (y - top) + phase + strand * M_PI);
  };
  auto strands = [&](bool frontPass) {
    for (int strand = 0; strand < 2; ++strand) {
      for (double y = top; y < bottom; y += 1.0) {
        const double z = (depth(strand, y) + depth(strand, y + 1)) / 2;
        if ((z >= 0) != frontPass)
          continue;
        const Colour c = mix(back, front, (z + 1) / 2);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_set_line_width(cr, thickness * (0.75 + 0.25 * z));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, strandX(strand, y), y);
        cairo_line_to(cr, strandX(strand, y + 1), y + 1);
        cairo_stroke(cr);
      }
    }
  };
  strands(false);
  int index = 0;
  for (double y = top + 6; y < bottom - 4; y += (bottom - top) / 16, ++index) {
    const double x0 = strandX(0, y), x1 = strandX(1, y);
    const Colour c = index % 2 ? rungA : rungB;
    cairo_set_source_rgba(cr, c.r, c.g, c.b, 0.85);
    cairo_set_line_width(cr, thickness * 0.45);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1, y);
    cairo_stroke(cr);
  }
  strands(true);
}

void writeHelixFrames(const std::string& folder, int frames) {
  for (int f = 0; f < frames; ++f) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 240, 240);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    paintHelix(cr, 120, 28, 212, 42, 2 * M_PI * f / frames, 11, kTeal, kMint, kTealLight, kAmber);
    cairo_destroy(cr);
    char name[64];
    std::snprintf(name, sizeof name, "/helix_%02d.png", f);
    cairo_surface_write_to_png(surface, (folder + name).c_str());
    cairo_surface_destroy(surface);
  }
}

void writeProductPicture(const std::string& path) {
  const int size = 600;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size);
  cairo_t* cr = cairo_create(surface);
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, size, size);
  cairo_pattern_add_color_stop_rgb(gradient, 0, kTeal.r, kTeal.g, kTeal.b);
  cairo_pattern_add_color_stop_rgb(gradient, 1, kTealLight.r, kTealLight.g, kTealLight.b);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);
  // Soft rings behind the disc.
  for (int i = 0; i < 3; ++i) {
    cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
    cairo_arc(cr, size / 2.0, size / 2.0, 230 + i * 30, 0, 2 * M_PI);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
  }
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_arc(cr, size / 2.0, size / 2.0, 200, 0, 2 * M_PI);
  cairo_fill(cr);
  paintHelix(cr, size / 2.0, 150, 450, 70, 0.6, 20, kTeal, kMint, kTealLight, kAmber);
  cairo_destroy(cr);
  cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <frame folder> <product picture.png>\n", argv[0]);
    return 2;
  }
  writeHelixFrames(argv[1], 24);
  writeProductPicture(argv[2]);
  return 0;
}
