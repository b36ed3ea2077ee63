#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/async/task.h"
#include "platform/async/task_scope.h"
#include "platform/json/json_text.h"
#include "ui/bounded_width.h"
#include "ui/icon.h"

namespace ov {

// The announcement that every banner of one application shows: the AppConfig record
// "status_banner", read until one read succeeds and then kept.
class StatusBannerSource {
 public:
  // Reads the record: the response's `data`, none when it had errors or no data. May throw.
  using Fetch = std::function<async::Task<std::optional<json::Json>>()>;

  explicit StatusBannerSource(Fetch fetch) : fetch_(std::move(fetch)) {}

  const std::optional<std::string>& cachedText() const { return cachedText_; }
  bool loaded() const { return loaded_; }

 private:
  friend class StatusBanner;

  Fetch fetch_;
  std::optional<std::string> cachedText_;
  bool loaded_ = false;
};

// The dismissible service announcement of the home screen and the genome hub.
class StatusBanner : public Gtk::Box {
 public:
  struct Margin {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
  };
  // Without a source (null) the banner shows nothing. The source outlives the banner.
  StatusBanner(Margin margin, StatusBannerSource* source);

  // The text the banner shows, none when it shows nothing.
  std::optional<std::string> shownText() const;

  // The announcement in the record's data; none when empty.
  static std::optional<std::string> textFromData(const json::Json& data);

 private:
  async::Task<void> load();
  void render();

  StatusBannerSource* source_;
  std::optional<std::string> text_;
  bool dismissed_ = false;
  ui::BoundedWidth width_{1.0, 900};
  Gtk::Box frame_{Gtk::ORIENTATION_HORIZONTAL, 10};
  ui::Icon icon_;
  Gtk::Label label_;
  Gtk::Button close_;
  ui::Icon closeIcon_;
  async::TaskScope scope_{"StatusBanner"};
};

}  // namespace ov
