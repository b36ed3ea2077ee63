#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>
#include <optional>
#include <string>

#include "app/watch_link/watch_link_model.h"
#include "ui/app_bar.h"
#include "ui/bounded_width.h"

namespace ov {

// Links a Garmin watch to one genome account: the account picker (without a genome of its own),
// the account card with its paired watches, the link panel for a code a watch shows, and a
// pairing code to type on the watch with its countdown.
class GarminWatchScreen : public Gtk::Box {
 public:
  GarminWatchScreen(GarminService service, std::optional<std::string> custID, async::Clock& clock,
                    async::TimerSource& timers);

  WatchLinkModel& model() { return model_; }

 private:
  void render();
  Gtk::Widget& message(const std::string& text, bool retry);
  Gtk::Widget& picker();
  Gtk::Widget& accountCard(const WatchAccount& account);
  Gtk::Widget& linkPanel(const WatchAccount& account);
  Gtk::Widget& codeButton(const WatchAccount& account);
  Gtk::Widget& codePanel(const WatchAccount& account);
  void askDisconnect(const WatchAccount& account, const PairedWatch& watch);
  void renderCodeOnly();

  WatchLinkModel model_;
  ui::AppBar appBar_{"Garmin watch"};
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Label* codeStatus_ = nullptr;
  Gtk::Label* codeText_ = nullptr;
  std::string shape_;
  async::TaskScope scope_{"GarminWatchScreen"};
};

}  // namespace ov
