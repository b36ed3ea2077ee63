#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/image.h>

#include <string>
#include <string_view>

#include "ui/palette.h"

namespace ov::ui {

// Paints a Material icon into the square (x, y, size, size) of a cairo context. Filled icons come
// from the "Material Icons" font by ligature, outlined ones from their drawings in the assets.
void paintIcon(const Cairo::RefPtr<Cairo::Context>& cr, std::string_view name, double x, double y,
               double size, Rgba color);

// The icon on its own surface of size × size logical pixels at the given device scale.
Cairo::RefPtr<Cairo::ImageSurface> iconSurface(std::string_view name, int size, Rgba color,
                                               int scale = 1);
// The same, made once per name, size, colour and scale and shared: draw it, never onto it.
Cairo::RefPtr<Cairo::ImageSurface> sharedIconSurface(std::string_view name, int size, Rgba color,
                                                     int scale = 1);
Glib::RefPtr<Gdk::Pixbuf> iconPixbuf(std::string_view name, int size, Rgba color);

// Whether a glyph or drawing exists for the name (a missing one would paint letters or nothing).
bool iconExists(std::string_view name);

// An icon as a widget.
class Icon : public Gtk::Image {
 public:
  Icon(std::string name, int size = 24, Rgba color = palette::kTextDark);
  void setIcon(std::string name, int size, Rgba color);
  void setColor(Rgba color);
  void setName(std::string name);
  const std::string& iconName() const { return name_; }

 private:
  void render();
  std::string name_;
  int size_;
  Rgba color_;
};

}  // namespace ov::ui
