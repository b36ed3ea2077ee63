#include "ui/dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include <stdexcept>

#include "ui/css.h"
#include "ui/icon.h"
#include "ui/shell_lookup.h"
#include "ui/toolkit_texts.h"

namespace ov::ui {

DialogLayer::DialogLayer(Gtk::Widget& content, DialogOptions options, OnClosed onClosed)
    : ModalLayer(options.dismissible, std::move(onClosed)), options_(std::move(options)) {
  set_name("dialog-layer");
  // The box draws the rounded white card; the overlay pins the close button over the content.
  auto* card = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
  addClasses(*card, {"ov-dialog"});
  card->set_name("dialog");
  auto* frame = Gtk::manage(new Gtk::Overlay());
  frame->set_vexpand(true);
  card->pack_start(*frame, Gtk::PACK_EXPAND_WIDGET);
  // Padding on a box of our own: the content keeps whatever margins it has.
  auto* padded = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
  padded->pack_start(content, Gtk::PACK_EXPAND_WIDGET);
  padded->set_margin_start(options_.padding);
  padded->set_margin_end(options_.padding + (options_.closeButton ? 28 : 0));
  padded->set_margin_top(options_.padding);
  padded->set_margin_bottom(options_.padding);
  content_ = padded;
  Gtk::Widget* body = padded;
  if (options_.scrollable) {
    auto* scroller = Gtk::manage(new Gtk::ScrolledWindow());
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->set_propagate_natural_height(true);
    scroller->add(*padded);
    body = scroller;
  }
  frame->add(*body);
  if (options_.closeButton) {
    auto* close = Gtk::manage(new Gtk::Button());
    close->set_image(*Gtk::manage(new Icon("close", 24)));
    watchToolkitTexts(*close, [close](const ToolkitTexts& texts) {
      close->set_tooltip_text(texts.close);
      close->get_accessible()->set_name(texts.close);  // an icon alone says nothing
    });
    close->set_name("dialog-close");
    addClasses(*close, {"ov-icon-button"});
    close->set_halign(Gtk::ALIGN_END);
    close->set_valign(Gtk::ALIGN_START);
    close->set_margin_top(6);
    close->set_margin_end(6);
    close->signal_clicked().connect([this] { this->close(); });
    frame->add_overlay(*close);
  }
  add(*card);
}

ModalRect DialogLayer::contentRect(int width, int height) {
  const int boxWidth = dialogWidth(width, options_.maxWidth);
  // Asked of the content itself: a scrolled window would answer for its unwrapped width.
  int minimumWidth = 0, naturalWidth = 0, minimum = 0, natural = 0;
  content_->get_preferred_width(minimumWidth, naturalWidth);
  content_->get_preferred_height_for_width(std::max(boxWidth, minimumWidth), minimum, natural);
  return dialogRect(width, height, boxWidth, natural);
}

DialogLayer& showDialog(Gtk::Widget& anchor, Gtk::Widget& content, DialogOptions options,
                        ModalLayer::OnClosed onClosed) {
  ShellParts* parts = shellPartsOf(anchor);
  if (parts == nullptr || parts->modals == nullptr)
    throw std::logic_error("showDialog: the widget is not in a shell");
  auto* layer = Gtk::manage(new DialogLayer(content, std::move(options), std::move(onClosed)));
  parts->modals->showModal(*layer);
  return *layer;
}

}  // namespace ov::ui
