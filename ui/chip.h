#pragma once

#include <gtkmm/label.h>

#include <string>

#include "ui/icon.h"
#include "ui/pill.h"

namespace ov::ui {

// A small pill with an icon and a text: white, outlined in light teal, icon in teal.
class Chip : public Pill {
 public:
  Chip(const std::string& icon, const std::string& text, Rgba accent = palette::kTeal);
  void setText(const std::string& text) { label_.set_text(text); }
  const Gtk::Label& label() const { return label_; }

 private:
  Icon icon_;
  Gtk::Label label_;
};

}  // namespace ov::ui
