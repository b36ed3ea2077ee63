#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include <optional>
#include <string>

#include "app/almanix/almanix_context.h"
#include "app/almanix/supplement.h"
#include "platform/async/task_scope.h"

namespace ov::ui {
class HtmlView;
}

namespace ov {

// The preview card of one reference entry: its name, a summary cut out of its page and a button
// to the full page. Shown in a dialog or in a bottom sheet (the group chat builds it into its
// own sheet).
class AlmanixCardSheet : public Gtk::Box {
 public:
  AlmanixCardSheet(const AlmanixContext& context, std::string supplementKey,
                   std::string supplementName, bool isDialog);

  bool isDialog() const { return isDialog_; }
  bool loading() const { return loading_; }
  const std::optional<std::string>& error() const { return error_; }
  const std::optional<std::string>& summary() const { return summary_; }
  bool canOpenFullPage() const { return supplement_.has_value(); }

 private:
  async::Task<void> loadData();
  void buildContent();
  void openFullPage();

  const AlmanixContext& context_;
  std::string key_;
  std::string name_;
  bool isDialog_;
  bool loading_ = true;
  std::optional<Supplement> supplement_;
  std::optional<std::string> error_;
  std::optional<std::string> summary_;
  Gtk::Stack body_;
  Gtk::Button* fullPage_ = nullptr;
  ui::HtmlView* html_ = nullptr;
  async::TaskScope scope_{"AlmanixCard"};
};

// Opens the card over the window of `anchor`: a dialog when the window is at least 600 wide,
// else a bottom sheet.
void showAlmanixCard(Gtk::Widget& anchor, const AlmanixContext& context,
                     const std::string& supplementKey, const std::string& supplementName);

inline bool almanixCardIsDialog(int windowWidth) {
  return windowWidth >= 600;
}

}  // namespace ov
