/*
 * Turns a trait row into GTK widgets: the genotype with its effect alleles boxed, and labelled
 * detail boxes. alleleViewOf decides what to show and which alleles count as effect ones; the code
 * here lays that out and styles it with CSS strings. makeDetailRow builds a text label and hands
 * it to makeDetailBox, which adds the heading and the coloured frame. The widgets come from
 * Gtk::make_managed, so the container they are packed into owns them, and the caller has to pack
 * the one returned.
 */
#include "app/pinnacor/pinnacor_widgets.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <cstdio>

#include "app/pinnacor/pinnacor_rules.h"
#include "ui/css.h"
#include "ui/palette.h"
#include "ui/wrapped_label.h"

namespace ov::pinnacor {

std::string hexColour(std::uint32_t rgb) {
  // Seven characters and the closing zero fill the buffer exactly. The mask below keeps the number
  // to six digits, so 0xC8E6C9 gives "#C8E6C9" and higher bits are dropped.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

Gtk::Label* wrappedText(const std::string& value, const std::string& css) {
  auto* label = Gtk::make_managed<ui::WrappedLabel>(value);
  label->set_hexpand(true);
  ui::setWidgetCss(*label, css);
  return label;
}

namespace {

Gtk::Label* plain(const std::string& text, const std::string& css) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  ui::setWidgetCss(*label, css);
  return label;
}

Gtk::Widget* allele(const std::string& text, bool effect) {
  if (!effect)
    return plain(text, "color: #000000; font-size: 14px;");
  auto* box = Gtk::make_managed<Gtk::Box>();
  box->pack_start(*plain(text, "color: #000000; font-size: 14px; font-weight: 600;"), false, false);
  ui::setWidgetCss(*box, "border: 2px solid #43A047; border-radius: 4px; padding: 0 4px;");
  return box;
}

}  // namespace

Gtk::Widget* makeAlleleView(const json::Json& row) {
  const AlleleView view = alleleViewOf(row);
  // Falling back to the text here also keeps the two index reads below in range.
  if (view.alleles.size() != 2)
    return plain(view.text, "color: #000000; font-size: 14px;");
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  box->set_name("allele-view");
  box->pack_start(*allele(view.alleles[0], view.firstIsEffect), false, false);
  box->pack_start(*plain("|", "color: #9E9E9E; font-size: 14px;"), false, false);
  box->pack_start(*allele(view.alleles[1], view.secondIsEffect), false, false);
  // Read as one text, with the effect alleles said.
  std::string spoken = view.alleles[0] + " | " + view.alleles[1];
  // For A and G with G as the effect allele the text becomes "A | G, one effect allele"; the green
  // border alone tells a screen reader nothing.
  if (view.firstIsEffect || view.secondIsEffect)
    spoken +=
        view.firstIsEffect && view.secondIsEffect ? ", both effect alleles" : ", one effect allele";
  box->get_accessible()->set_name(spoken);
  return box;
}

// `content` must not have a parent yet, since it is packed into the new box here.
Gtk::Widget* makeDetailBox(const std::string& label, Gtk::Widget& content,
                           std::optional<std::uint32_t> fill) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  column->pack_start(*plain(label, "font-size: 12px; font-weight: bold; color: " +
                                       ui::palette::kTextGrey.css() + ";"),
                     false, false);
  auto* box = Gtk::make_managed<Gtk::Box>();
  box->pack_start(content, true, true);
  ui::setWidgetCss(*box, "background: " + hexColour(fill.value_or(kGrey100)) +
                             "; border-radius: 8px; padding: 8px;");
  column->pack_start(*box, false, false);
  return column;
}

Gtk::Widget* makeDetailRow(const std::string& label, const std::optional<std::string>& value,
                           std::optional<std::uint32_t> fill) {
  Gtk::Label* text = wrappedText(value.value_or("N/A"), "color: #000000; font-size: 14px;");
  text->set_selectable(true);
  return makeDetailBox(label, *text, fill);
}

}  // namespace ov::pinnacor
