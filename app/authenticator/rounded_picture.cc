#include "app/authenticator/rounded_picture.h"

#include <gdkmm/general.h>

#include <algorithm>
#include <cmath>

namespace ov {

RoundedPicture::RoundedPicture(const std::string& path, int width, int height, double radius)
    : radius_(radius) {
  set_size_request(width, height);
  set_halign(Gtk::ALIGN_CENTER);
  try {
    // Scaled once to cover the place, cut to it around the centre.
    auto source = Gdk::Pixbuf::create_from_file(path);
    const double scale =
        std::max(double(width) / source->get_width(), double(height) / source->get_height());
    auto scaled = source->scale_simple(
        std::max(width, static_cast<int>(std::lround(source->get_width() * scale))),
        std::max(height, static_cast<int>(std::lround(source->get_height() * scale))),
        Gdk::INTERP_BILINEAR);
    pixbuf_ = Gdk::Pixbuf::create_subpixbuf(scaled, (scaled->get_width() - width) / 2,
                                            (scaled->get_height() - height) / 2, width, height);
  } catch (const Glib::Error&) {
    pixbuf_.reset();  // a missing picture leaves the place empty
  }
}

bool RoundedPicture::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  const double r = std::min({radius_, w / 2, h / 2});
  cr->begin_new_sub_path();
  cr->arc(w - r, r, r, -M_PI / 2, 0);
  cr->arc(w - r, h - r, r, 0, M_PI / 2);
  cr->arc(r, h - r, r, M_PI / 2, M_PI);
  cr->arc(r, r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
  cr->clip();
  if (pixbuf_) {
    Gdk::Cairo::set_source_pixbuf(cr, pixbuf_, (w - pixbuf_->get_width()) / 2,
                                  (h - pixbuf_->get_height()) / 2);
    cr->rectangle(0, 0, w, h);
    cr->fill();
  }
  return true;
}

}  // namespace ov
