#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <functional>
#include <optional>
#include <string>

#include "ui/palette.h"

namespace ov {

// The answer card of every wizard question: the icon on a tinted tile of the accent (teal when
// none), the title over the subtitle and a chevron; the whole card is one button.
class PgxQuestionCard : public Gtk::Button {
 public:
  PgxQuestionCard(const std::string& icon, const std::string& title, const std::string& subtitle,
                  std::function<void()> onTap, std::optional<ui::Rgba> color = std::nullopt);
  ui::Rgba accent() const { return accent_; }

 private:
  ui::Rgba accent_;
};

// A link button to an older web report: an open-in-new icon, the title over the subtitle.
class PgxLegacyLinkButton : public Gtk::Button {
 public:
  PgxLegacyLinkButton(const std::string& title, const std::string& subtitle,
                      std::function<void()> onTap);
};

// The medical disclaimer strip at the bottom of every result view.
class PgxDisclaimer : public Gtk::Box {
 public:
  static constexpr const char* kText =
      "This PGx panel is for informational purposes only and is not intended as medical advice. "
      "It is not intended to diagnose, treat, cure, or prevent any disease or condition. Always "
      "consult with your physician or qualified healthcare provider before making any medical "
      "decisions.";
  PgxDisclaimer();
};

// A section header of the summary views: a short bar, the title in the colour and the count in
// a tinted pill.
Gtk::Widget* pgxSectionHeader(const std::string& title, ui::Rgba colour, std::size_t count);

}  // namespace ov
