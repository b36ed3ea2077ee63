#include "ui/icon.h"

#include <gdkmm/general.h>
#include <gdkmm/pixbufloader.h>
#include <glibmm/fileutils.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>

#include "ui/icon_name.h"
#include "ui/theme.h"
#include "ui/toolkit.h"

namespace ov::ui {

namespace {

constexpr const char* kIconFont = "Material Icons";

Glib::RefPtr<Pango::Layout> glyphLayout(const Cairo::RefPtr<Cairo::Context>& cr,
                                        const std::string& glyph, double size) {
  auto layout = Pango::Layout::create(cr);
  Pango::FontDescription font(kIconFont);
  font.set_absolute_size(size * PANGO_SCALE);
  layout->set_font_description(font);
  layout->set_text(glyph);
  return layout;
}

// Drawings are read once per name; an empty text marks a missing file.
const std::string& svgText(const std::string& glyph) {
  static std::map<std::string, std::string> cache;
  auto [it, inserted] = cache.try_emplace(glyph);
  if (inserted) {
    const std::string path = assetPath(outlinedIconAsset({glyph, IconStyle::outlined}));
    if (std::filesystem::exists(path)) {
      try {
        it->second = Glib::file_get_contents(path);
      } catch (const Glib::Error&) {
      }
    }
  }
  return it->second;
}

Glib::RefPtr<Gdk::Pixbuf> svgPixbuf(const std::string& svg, Rgba color, int pixels) {
  auto loader = Gdk::PixbufLoader::create("svg");
  loader->set_size(pixels, pixels);
  const std::string tinted = tintSvg(svg, color);
  loader->write(reinterpret_cast<const guint8*>(tinted.data()), tinted.size());
  loader->close();
  return loader->get_pixbuf();
}

}  // namespace

void paintIcon(const Cairo::RefPtr<Cairo::Context>& cr, std::string_view name, double x, double y,
               double size, Rgba color) {
  const IconRef ref = parseIconName(name);
  if (ref.style == IconStyle::outlined) {
    const std::string& svg = svgText(ref.glyph);
    if (!svg.empty()) {
      double sx = 1, sy = 1;
      cr->get_matrix().transform_distance(sx, sy);
      const int pixels = std::max(1, static_cast<int>(std::ceil(size * std::max(sx, sy))));
      auto pixbuf = svgPixbuf(svg, color, pixels);
      if (!pixbuf)
        return;
      cr->save();
      cr->translate(x, y);
      cr->scale(size / pixels, size / pixels);
      Gdk::Cairo::set_source_pixbuf(cr, pixbuf, 0, 0);
      cr->paint();
      cr->restore();
      return;
    }
    // No drawing shipped: the filled glyph of the same name is the closest match.
  }
  cr->save();
  auto layout = glyphLayout(cr, ref.glyph, size);
  int width = 0, height = 0;
  layout->get_pixel_size(width, height);
  cr->set_source_rgba(color.red, color.green, color.blue, color.alpha);
  cr->move_to(x + (size - width) / 2.0, y + (size - height) / 2.0);
  layout->show_in_cairo_context(cr);
  cr->restore();
}

Cairo::RefPtr<Cairo::ImageSurface> iconSurface(std::string_view name, int size, Rgba color,
                                               int scale) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size * scale, size * scale);
  cairo_surface_set_device_scale(surface->cobj(), scale, scale);
  auto cr = Cairo::Context::create(surface);
  paintIcon(cr, name, 0, 0, size, color);
  return surface;
}

Cairo::RefPtr<Cairo::ImageSurface> sharedIconSurface(std::string_view name, int size, Rgba color,
                                                     int scale) {
  // Long views show the same few icons dozens of times; an outlined one is an SVG to parse.
  using Key = std::tuple<std::string, int, double, double, double, double, int>;
  static std::map<Key, Cairo::RefPtr<Cairo::ImageSurface>> made;
  Key key{std::string(name), size, color.red, color.green, color.blue, color.alpha, scale};
  if (auto found = made.find(key); found != made.end())
    return found->second;
  if (made.size() >= 512)
    made.clear();  // tints made from changing values must not pile up
  auto surface = iconSurface(name, size, color, scale);
  made.emplace(std::move(key), surface);
  return surface;
}

Glib::RefPtr<Gdk::Pixbuf> iconPixbuf(std::string_view name, int size, Rgba color) {
  auto surface = iconSurface(name, size, color, 1);
  return Gdk::Pixbuf::create(surface, 0, 0, size, size);
}

bool iconExists(std::string_view name) {
  const IconRef ref = parseIconName(name);
  if (ref.style == IconStyle::outlined)
    return !svgText(ref.glyph).empty();
  // A ligature turns the whole name into one glyph; an unknown name stays a run of letters.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1, 1);
  auto layout = glyphLayout(Cairo::Context::create(surface), ref.glyph, 24);
  if (pango_layout_get_line_count(layout->gobj()) != 1)
    return false;
  const GSList* runs = pango_layout_get_line_readonly(layout->gobj(), 0)->runs;
  if (!runs || runs->next)
    return false;
  auto* run = static_cast<PangoGlyphItem*>(runs->data);
  if (run->glyphs->num_glyphs != 1)
    return false;
  PangoFontDescription* described = pango_font_describe(run->item->analysis.font);
  const char* family = pango_font_description_get_family(described);
  const bool fromIconFont = family && std::string_view(family) == kIconFont;
  pango_font_description_free(described);
  return fromIconFont && !(run->glyphs->glyphs[0].glyph & PANGO_GLYPH_UNKNOWN_FLAG);
}

Icon::Icon(std::string name, int size, Rgba color)
    : name_(std::move(name)), size_(size), color_(color) {
  render();
  property_scale_factor().signal_changed().connect(sigc::mem_fun(*this, &Icon::render));
  // Drawn again when the theme turns to the other variant.
  signal_style_updated().connect([this, shownIn = currentThemeVariant()]() mutable {
    if (const ThemeVariant now = currentThemeVariant(); now != shownIn) {
      shownIn = now;
      render();
    }
  });
}

void Icon::setIcon(std::string name, int size, Rgba color) {
  name_ = std::move(name);
  size_ = size;
  color_ = color;
  render();
}

void Icon::setName(std::string name) {
  if (name == name_)
    return;
  name_ = std::move(name);
  render();
}

void Icon::setColor(Rgba color) {
  color_ = color;
  render();
}

void Icon::render() {
  // A see-through icon colour is the opaque one faded, so it turns over with the variant too.
  const Rgba shown = forVariant(color_.withAlpha(1), currentThemeVariant()).withAlpha(color_.alpha);
  set(sharedIconSurface(name_, size_, shown, std::max(1, get_scale_factor())));
}

}  // namespace ov::ui
