#include "app/profile/profile_page_layout.h"

#include "ui/loading_picture.h"

namespace ov {

void layOutProfilePage(Gtk::Stack& body, Gtk::ScrolledWindow& scroller, ui::BoundedWidth& bounded,
                       Gtk::Box& column, int topMargin) {
  body.add(*ui::buildLoadingIndicator(), "loading");
  // The column reflows to the window: sideways it neither scrolls nor hides what would not fit.
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  column.set_margin_top(topMargin);
  column.set_margin_bottom(24);
  column.set_margin_start(16);
  column.set_margin_end(16);
  bounded.add(column);
  scroller.add(bounded);
  body.add(scroller, "content");
}

}  // namespace ov
