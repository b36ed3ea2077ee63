#include "ui/app_bar.h"

#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/navigator.h"
#include "ui/toolkit_texts.h"

namespace ov::ui {

AppBar::AppBar(std::string title)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4),
      titles_(Gtk::ORIENTATION_VERTICAL, 0),
      actions_(Gtk::ORIENTATION_HORIZONTAL, 0) {
  addClasses(*this, {"ov-appbar"});
  set_name("app-bar");
  back_.set_image(*Gtk::manage(new Icon("arrow_back", 24)));
  // Icon-only buttons are named for screen readers by what their tooltip says.
  watchToolkitTexts(back_, [this](const ToolkitTexts& texts) {
    back_.set_tooltip_text(texts.back);
    back_.get_accessible()->set_name(texts.back);
  });
  back_.set_name("back");
  back_.set_valign(Gtk::ALIGN_CENTER);
  addClasses(back_, {"ov-icon-button"});
  back_.signal_clicked().connect([this] {
    if (Navigator* navigator = Navigator::of(*this))
      navigator->back();
  });
  back_.set_no_show_all(true);
  back_.hide();

  title_.set_text(title);
  title_.set_xalign(0);
  title_.set_ellipsize(Pango::ELLIPSIZE_END);
  addClasses(title_, {"ov-appbar-title"});
  subtitle_.set_xalign(0);
  subtitle_.set_ellipsize(Pango::ELLIPSIZE_END);
  subtitle_.set_lines(1);
  addClasses(subtitle_, {"ov-appbar-subtitle"});
  subtitle_.set_no_show_all(true);
  titles_.set_valign(Gtk::ALIGN_CENTER);
  titles_.set_margin_start(12);
  titles_.pack_start(title_, Gtk::PACK_SHRINK);
  titles_.pack_start(subtitle_, Gtk::PACK_SHRINK);

  actions_.set_valign(Gtk::ALIGN_CENTER);
  pack_start(back_, Gtk::PACK_SHRINK);
  pack_start(titles_, Gtk::PACK_EXPAND_WIDGET);
  pack_end(actions_, Gtk::PACK_SHRINK);
}

void AppBar::setTitle(const std::string& title) {
  title_.set_text(title);
}

void AppBar::setSubtitle(const std::string& subtitle) {
  subtitle_.set_text(subtitle);
  subtitle_.set_visible(!subtitle.empty());
}

void AppBar::setCenteredTitle(bool centered) {
  titles_.set_halign(centered ? Gtk::ALIGN_CENTER : Gtk::ALIGN_FILL);
  title_.set_xalign(centered ? 0.5f : 0.0f);
  subtitle_.set_xalign(centered ? 0.5f : 0.0f);
}

void AppBar::setBackground(Rgba colour) {
  setWidgetCss(*this, "background-color: " + colour.css() + ";");
}

Gtk::Button& AppBar::addAction(const std::string& icon, const std::string& tooltip,
                               std::function<void()> onPressed, Rgba colour) {
  auto* button = Gtk::manage(new Gtk::Button());
  button->set_image(*Gtk::manage(new Icon(icon, 24, colour)));
  button->set_tooltip_text(tooltip);
  button->get_accessible()->set_name(tooltip);
  addClasses(*button, {"ov-icon-button"});
  button->signal_clicked().connect(std::move(onPressed));
  actions_.pack_start(*button, Gtk::PACK_SHRINK);
  button->show_all();
  return *button;
}

Gtk::Button& AppBar::addTextAction(const std::string& icon, const std::string& label,
                                   std::function<void()> onPressed) {
  auto* button = Gtk::manage(new Gtk::Button(label));
  button->set_image(*Gtk::manage(new Icon(icon, 20, palette::kTeal)));
  button->set_always_show_image(true);
  addClasses(*button, {"ov-text-button"});
  button->signal_clicked().connect(std::move(onPressed));
  actions_.pack_start(*button, Gtk::PACK_SHRINK);
  button->show_all();
  return *button;
}

void AppBar::addActionWidget(Gtk::Widget& widget) {
  actions_.pack_start(widget, Gtk::PACK_SHRINK);
  widget.show_all();
}

void AppBar::clearActions() {
  for (Gtk::Widget* child : actions_.get_children())
    discardChild(actions_, *child);
}

void AppBar::on_map() {
  updateBack();
  Gtk::Box::on_map();
}

void AppBar::updateBack() {
  const Navigator* navigator = Navigator::of(*this);
  back_.set_visible(navigator && navigator->pageIndexOf(*this) > 0);
}

}  // namespace ov::ui
