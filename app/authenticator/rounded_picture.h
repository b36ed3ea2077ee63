#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/drawingarea.h>

#include <string>

namespace ov {

// A picture of a fixed size, scaled to cover it, its corners cut to arcs.
class RoundedPicture : public Gtk::DrawingArea {
 public:
  RoundedPicture(const std::string& path, int width, int height, double radius);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  Glib::RefPtr<Gdk::Pixbuf> pixbuf_;
  double radius_;
};

}  // namespace ov
