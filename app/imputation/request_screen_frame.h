#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <functional>
#include <string>

#include "app/imputation/request_card.h"
#include "ui/app_bar.h"

namespace ov {

// The frame both request screens share: the title bar, the loading picture alone in the middle
// until the first look-up ends, then a scrolling page with the request card.
class RequestScreenFrame : public Gtk::Box {
 public:
  RequestScreenFrame(const std::string& name, const std::string& title,
                     std::function<void()> onButton);

 protected:
  // Runs once, when the screen is first shown.
  virtual void start() = 0;
  void showLoading();
  // Shows the card; its button takes the focus when it appears, so Return runs it.
  void showCard(const RequestCard::Content& content);
  Gtk::Box& page() { return page_; }

  void on_map() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  bool started_ = false;
  int laidOutWidth_ = 0;
  ui::AppBar appBar_;
  Gtk::Stack body_;
  Gtk::ScrolledWindow scroll_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 16};
  RequestCard card_;
};

}  // namespace ov
