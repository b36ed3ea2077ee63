#pragma once

#include <gtkmm/box.h>

namespace ov {

// A marker around part of a page: genome link buttons below it show nothing (sample reports).
class GenomeLinkSuppress : public Gtk::Box {
 public:
  // `child` is a managed widget.
  explicit GenomeLinkSuppress(Gtk::Widget& child);

  // A marker lies at or above the widget.
  static bool of(const Gtk::Widget& context);
  // The child inside a new marker when one lies above `context`, else the child itself; for the
  // content of dialogs and sheets, which do not sit below the view that opens them.
  static Gtk::Widget& carry(const Gtk::Widget& context, Gtk::Widget& child);
};

}  // namespace ov
