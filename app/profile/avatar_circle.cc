/*
 * Draws a round avatar and fetches and decodes the pictures for it. The show methods only change
 * the stored state, rename the widget for screen readers and queue a redraw; on_draw then picks
 * what to paint, trying the picture first, then the loading ring, the icon and the initials.
 * showPicture and showLoading leave the icon and initials in place, while showIcon and
 * showInitials each clear the other. loadPicture and decodePicture do not touch the widget; their
 * result can be handed to showPicture.
 */
#include "app/profile/avatar_circle.h"

#include <gdkmm/general.h>
#include <gdkmm/pixbufloader.h>
#include <pangomm/layout.h>

#include <cmath>
#include <stdexcept>

#include "platform/http/client.h"
#include "ui/accessible.h"
#include "ui/icon.h"

namespace ov {

AvatarCircle::AvatarCircle(Look look) : look_(look) {
  set_size_request(2 * look.radius, 2 * look.radius);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  if (auto accessible = get_accessible())
    accessible->set_role(Atk::ROLE_IMAGE);
}

void AvatarCircle::showInitials(std::string initials) {
  initials_ = std::move(initials);
  icon_.clear();
  loading_ = false;
  picture_.reset();
  nameByState();
  queue_draw();
}

void AvatarCircle::showIcon(std::string icon) {
  icon_ = std::move(icon);
  initials_.clear();
  loading_ = false;
  picture_.reset();
  nameByState();
  queue_draw();
}

// A null picture is accepted: the circle then falls back to the icon or initials set earlier.
void AvatarCircle::showPicture(Glib::RefPtr<Gdk::Pixbuf> picture) {
  picture_ = std::move(picture);
  loading_ = false;
  nameByState();
  queue_draw();
}

void AvatarCircle::showLoading() {
  loading_ = true;
  picture_.reset();
  nameByState();
  queue_draw();
}

// `named` is kept as a raw pointer and used at later state changes, so it must outlive them. While
// the `picture` text is empty, nameByState leaves the accessible name alone.
void AvatarCircle::speakState(std::string picture, std::string none, Gtk::Widget* named) {
  pictureName_ = std::move(picture);
  noneName_ = std::move(none);
  named_ = named != nullptr ? named : this;
  nameByState();
}

void AvatarCircle::nameByState() {
  if (pictureName_.empty())
    return;
  ui::setAccessibleName(*named_, picture_   ? pictureName_
                                 : loading_ ? pictureName_ + ", loading"
                                            : noneName_);
}

bool AvatarCircle::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double r = look_.radius;
  const double cx = get_allocated_width() / 2.0;
  const double cy = get_allocated_height() / 2.0;
  cr->save();
  cr->arc(cx, cy, r, 0, 2 * M_PI);
  cr->clip();
  if (picture_) {
    // The shorter side is scaled to the diameter, so the picture covers the circle and the longer
    // side is cropped evenly. With a radius of 60, a 200x100 picture is scaled by 1.2 to 240x120
    // and loses 60 pixels at the left and at the right.
    const double scale = 2 * r / std::min(picture_->get_width(), picture_->get_height());
    cr->translate(cx - picture_->get_width() * scale / 2, cy - picture_->get_height() * scale / 2);
    cr->scale(scale, scale);
    Gdk::Cairo::set_source_pixbuf(cr, picture_, 0, 0);
    cr->paint();
    cr->restore();
    return true;
  }
  cr->set_source_rgba(look_.background.red, look_.background.green, look_.background.blue,
                      look_.background.alpha);
  cr->paint();
  if (loading_) {
    cr->set_source_rgba(look_.foreground.red, look_.foreground.green, look_.foreground.blue, 1);
    cr->set_line_width(std::max(2.0, r / 12));
    cr->arc(cx, cy, r / 2, 0, 1.5 * M_PI);
    cr->stroke();
  } else if (!icon_.empty()) {
    const double size = r;
    ui::paintIcon(cr, icon_, cx - size / 2, cy - size / 2, size, look_.foreground);
  } else if (!initials_.empty()) {
    auto layout = create_pango_layout(initials_);
    Pango::FontDescription font;
    font.set_weight(Pango::WEIGHT_BOLD);
    // An absolute size is in device units rather than points, so the letters keep their proportion
    // to the circle at any font resolution.
    font.set_absolute_size(look_.fontSize * PANGO_SCALE);
    layout->set_font_description(font);
    int width = 0;
    int height = 0;
    layout->get_pixel_size(width, height);
    cr->set_source_rgba(look_.foreground.red, look_.foreground.green, look_.foreground.blue,
                        look_.foreground.alpha);
    cr->move_to(cx - width / 2.0, cy - height / 2.0);
    layout->show_in_cairo_context(cr);
  }
  cr->restore();
  return true;
}

Glib::RefPtr<Gdk::Pixbuf> decodePicture(const std::string& bytes) {
  try {
    auto loader = Gdk::PixbufLoader::create();
    loader->write(reinterpret_cast<const guint8*>(bytes.data()), bytes.size());
    // Closing tells the loader that the data is complete; it must come before the picture is
    // taken, and it can throw on data that is cut off.
    loader->close();
    auto picture = loader->get_pixbuf();
    if (!picture)
      throw std::runtime_error("The file is not a picture");
    return picture;
  } catch (const Glib::Error& error) {
    throw std::runtime_error(error.what());
  }
}

async::Task<Glib::RefPtr<Gdk::Pixbuf>> loadPicture(http::Client& http, std::string url) {
  // The client is held by reference across the wait, so it must outlive the task.
  auto fetching = http.send(http::Request::get(std::move(url)));
  const http::Response response = co_await fetching;
  if (response.status != 200)
    throw std::runtime_error("The picture could not be loaded (HTTP " +
                             std::to_string(response.status) + ")");
  co_return decodePicture(response.body);
}

}  // namespace ov
