#pragma once

#include <gtkmm/eventbox.h>

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "ui/modal_geometry.h"

namespace ov::ui {

class Shell;

// A modal layer over the whole window: a dimming scrim that takes every click, with one box of
// content placed by the subclass (centred dialog, bottom sheet). The shell owns it. Screen readers
// meet it as a dialog named by its title and described by its text: those given, else the first
// two texts of its content that come before its first control.
class ModalLayer : public Gtk::EventBox {
 public:
  using OnClosed = std::function<void(const std::any& result)>;

  ModalLayer(bool dismissible, OnClosed onClosed);

  bool dismissible() const { return dismissible_; }
  // Closes this layer with a result (the closed action gets it).
  void close(std::any result = {});
  // Closes as the user does by tapping outside or pressing Escape: only when dismissible.
  bool dismiss();
  // Closes the layer that holds the widget; false when the widget is in none.
  static bool closeFrom(const Gtk::Widget& widget, std::any result = {});

  // The title and text a screen reader says for the layer, instead of those found in it.
  void setAccessibleTexts(std::string title, std::string description);

  // Called by the shell once the layer has left the window.
  void notifyClosed(const std::any& result);
  // Where the content box sits for the layer's size.
  virtual ModalRect contentRect(int width, int height) = 0;

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_map() override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_button_release_event(GdkEventButton* event) override;

  ModalRect lastRect_;

 private:
  void describeForReaders();

  bool dismissible_;
  bool pressedOutside_ = false;
  bool closed_ = false;
  OnClosed onClosed_;
  std::optional<std::pair<std::string, std::string>> accessibleTexts_;
};

}  // namespace ov::ui
