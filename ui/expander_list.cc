#include "ui/expander_list.h"

#include <gtkmm/listboxrow.h>

#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"

namespace ov::ui {

ExpanderList::ExpanderList() {
  addClasses(*this, {"ov-expander-list"});
  set_selection_mode(Gtk::SELECTION_NONE);
  set_name("expander-list");
}

Gtk::Expander& ExpanderList::addEntry(const std::string& title, BodyBuilder buildBody) {
  return addExpander(*Gtk::manage(new Gtk::Expander(title)), std::move(buildBody));
}

Gtk::Expander& ExpanderList::addCard(Gtk::Widget& head, const std::string& name, Rgba outline,
                                     BodyBuilder buildBody) {
  auto* expander = Gtk::manage(new Gtk::Expander());
  expander->set_label_widget(head);
  setAccessibleName(*expander, name);
  Gtk::Expander& added = addExpander(*expander, std::move(buildBody));
  if (Gtk::Widget* row = added.get_parent()) {
    setWidgetCss(*row, "border: 1px solid " + outline.css() +
                           "; border-radius: 10px; margin: 4px 8px; background: " +
                           palette::kWhite.css() + ";");
  }
  return added;
}

Gtk::Expander& ExpanderList::addExpander(Gtk::Expander& entry, BodyBuilder buildBody) {
  Gtk::Expander* expander = &entry;
  expander->set_margin_start(12);
  expander->set_margin_end(12);
  expander->set_margin_top(10);
  expander->set_margin_bottom(10);
  expander->property_expanded().signal_changed().connect(
      [expander, build = std::move(buildBody)]() mutable {
        if (!expander->get_expanded() || expander->get_child() || !build)
          return;
        if (Gtk::Widget* body = build()) {
          body->set_margin_top(8);
          expander->add(*body);
          body->show_all();
        }
        build = nullptr;
      });
  append(*expander);
  // The expander is the control: a row that took the focus too would be a second, unnamed stop.
  if (Gtk::Widget* row = expander->get_parent())
    row->set_can_focus(false);
  expander->show_all();
  return *expander;
}

void ExpanderList::clear() {
  for (Gtk::Widget* row : get_children())
    discardChild(*this, *row);
}

}  // namespace ov::ui
