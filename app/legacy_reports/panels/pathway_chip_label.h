#pragma once

#include <gtkmm/label.h>

#include <cstdint>
#include <string>

#include "ui/palette.h"

namespace ov {

// A gene chip of the pathway diagram drawn by one label: the pill is the label's own frame, the
// status icon sits in its start padding and the "+N" badge after the text. A pathway shows
// dozens of chips, and a box of icon, label and badge each cost a widget's style and layout.
// A legend entry is the same label without the pill.
class PathwayChipLabel : public Gtk::Label {
 public:
  // `badge` is empty for no badge.
  PathwayChipLabel(const std::string& gene, const std::string& icon, ui::Rgba color,
                   bool emphasised, std::uint32_t textColor, std::string badge);
  // A legend entry: the status icon before the text.
  PathwayChipLabel(const std::string& text, const std::string& icon, ui::Rgba color);

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_style_updated() override;

 private:
  // The badge's text, made on first use with the label's font.
  Glib::RefPtr<Pango::Layout> badgeLayout() const;
  int badgeSpace() const;

  std::string icon_;
  ui::Rgba color_;
  int iconSize_;
  int iconInset_;
  std::string badge_;
  mutable Glib::RefPtr<Pango::Layout> badgeLayout_;
};

}  // namespace ov
