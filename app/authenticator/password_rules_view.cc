#include "app/authenticator/password_rules_view.h"

#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/palette.h"

namespace ov {

struct PasswordRulesView::Row : Gtk::Box {
  explicit Row(const std::string& line)
      : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6), text(line), icon("radio_button_unchecked", 14) {
    icon.set_valign(Gtk::ALIGN_CENTER);
    label.set_text(line);
    label.set_xalign(0);
    label.set_line_wrap(true);
    pack_start(icon, Gtk::PACK_SHRINK);
    pack_start(label, Gtk::PACK_EXPAND_WIDGET);
  }
  std::string text;
  ui::Icon icon;
  Gtk::Label label;
};

PasswordRulesView::PasswordRulesView() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2) {
  heading_.set_xalign(0);
  heading_.set_line_wrap(true);
  ui::setWidgetCss(heading_, "font-size: 12px;");
  pack_start(heading_, Gtk::PACK_SHRINK);
  pack_start(lines_, Gtk::PACK_SHRINK);
  show_all();
  set_no_show_all(true);
  hide();
}

PasswordRulesView::~PasswordRulesView() = default;

void PasswordRulesView::setRules(const std::string& heading, const std::vector<std::string>& lines,
                                 Words words) {
  words_ = std::move(words);
  heading_.set_text(heading);
  rows_.clear();
  for (const std::string& line : lines) {
    rows_.push_back(std::make_unique<Row>(line));
    lines_.pack_start(*rows_.back(), Gtk::PACK_SHRINK);
    rows_.back()->show_all();
  }
  mark(std::vector<bool>(rows_.size(), false), false);
  set_visible(!rows_.empty());
}

void PasswordRulesView::mark(const std::vector<bool>& met, bool flagNotMet) {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    markRow(*rows_[i], i < met.size() && met[i], flagNotMet);
}

void PasswordRulesView::markRow(Row& row, bool met, bool flagNotMet) {
  const bool flagged = !met && flagNotMet;
  const ui::Rgba colour = met       ? ui::palette::kTealDark
                          : flagged ? ui::palette::kRed
                                    : ui::palette::kTextGrey;
  row.icon.setIcon(met       ? "check_circle"
                   : flagged ? "cancel"
                             : "radio_button_unchecked",
                   14, colour);
  ui::setWidgetCss(row.label, "font-size: 12px;" + (met || flagged ? " color: " + colour.css() + ";"
                                                                   : std::string()));
  ui::setAccessibleName(row.label, row.text + ", " + (met ? words_.met : words_.notMet));
}

}  // namespace ov
