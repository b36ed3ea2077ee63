#pragma once

#include <gtkmm/box.h>

namespace ov::gallery {

// One scrolling page with an example of every component.
Gtk::Widget& makeGalleryPage();
// A page with a sortable table of many rows.
Gtk::Widget& makeTablePage(int rows);
// A page that waits: the loading picture.
Gtk::Widget& makeLoadingPage();
// Content for popups and sheets.
Gtk::Widget& makePopupContent();

}  // namespace ov::gallery
