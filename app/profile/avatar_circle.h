#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/drawingarea.h>

#include <string>

#include "platform/async/task.h"
#include "ui/palette.h"

namespace ov {

namespace http {
class Client;
}

// A round avatar: a picture cut to a circle, initials on a tinted circle, or a spinner-like ring
// while a picture loads. Named for screen readers by its owner.
class AvatarCircle : public Gtk::DrawingArea {
 public:
  struct Look {
    int radius = 60;
    ui::Rgba background = ui::palette::kTeal.withAlpha(0.2);
    ui::Rgba foreground = ui::palette::kTeal;
    double fontSize = 40;
  };

  explicit AvatarCircle(Look look);

  void showInitials(std::string initials);
  void showPicture(Glib::RefPtr<Gdk::Pixbuf> picture);
  void showLoading();
  // An icon instead of letters (the default avatar).
  void showIcon(std::string icon);
  // From now on a screen reader hears what the circle shows, as the name of `named` (the circle
  // itself, or the button that holds it): `picture` while it shows one, `picture` + ", loading"
  // while one loads, `none` for letters or the default icon.
  void speakState(std::string picture, std::string none, Gtk::Widget* named = nullptr);
  bool showsPicture() const { return static_cast<bool>(picture_); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  Look look_;
  std::string initials_;
  std::string icon_;
  void nameByState();

  bool loading_ = false;
  Glib::RefPtr<Gdk::Pixbuf> picture_;
  std::string pictureName_;
  std::string noneName_;
  Gtk::Widget* named_ = this;
};

// The picture of some image bytes (PNG, JPEG, GIF, WebP as the loaders allow); throws
// std::runtime_error when they are no picture.
Glib::RefPtr<Gdk::Pixbuf> decodePicture(const std::string& bytes);
// Downloads and decodes a picture; throws on a failed request, a status other than 200 or bytes
// that are no picture.
async::Task<Glib::RefPtr<Gdk::Pixbuf>> loadPicture(http::Client& http, std::string url);

}  // namespace ov
