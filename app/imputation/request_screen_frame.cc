#include "app/imputation/request_screen_frame.h"

#include <glibmm/main.h>

#include <utility>

#include "app/imputation/screen_messages.h"
#include "ui/css.h"

namespace ov {

RequestScreenFrame::RequestScreenFrame(const std::string& name, const std::string& title,
                                       std::function<void()> onButton)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), card_(std::move(onButton)) {
  set_name(name);
  ui::addClasses(*this, {"ov-page"});
  appBar_.setTitle(title);
  pack_start(appBar_, false, false);
  pack_start(body_, true, true);
  body_.add(*ui::buildLoadingIndicator(), "loading");
  page_.set_margin_top(16);
  page_.set_margin_bottom(16);
  page_.set_margin_start(16);
  page_.set_margin_end(16);
  page_.pack_start(card_, false, false);
  scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll_.add(page_);
  body_.add(scroll_, "page");
  show_all();
  body_.set_visible_child("loading");
}

void RequestScreenFrame::showLoading() {
  body_.set_visible_child("loading");
}

void RequestScreenFrame::showCard(const RequestCard::Content& content) {
  const bool hadButton = card_.button().get_visible();
  if (const int width = windowWidthOf(*this); width > 1)
    card_.setWindowWidth(width);
  card_.show(content);
  body_.set_visible_child("page");
  if (content.buttonLabel && !hadButton)
    card_.button().grab_focus();
}

void RequestScreenFrame::on_map() {
  Gtk::Box::on_map();
  if (started_)
    return;
  started_ = true;
  start();
}

void RequestScreenFrame::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  const int width = windowWidthOf(*this);
  if (width == laidOutWidth_)
    return;
  laidOutWidth_ = width;
  // Sizes follow the window on the next turn of the loop, not inside this allocation.
  Glib::signal_idle().connect_once(
      sigc::track_obj([this] { card_.setWindowWidth(laidOutWidth_); }, *this));
}

}  // namespace ov
