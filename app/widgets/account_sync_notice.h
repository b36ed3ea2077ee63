#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <functional>
#include <optional>
#include <string>

#include "app/widgets/sync_notice_text.h"
#include "ui/icon.h"

namespace ov {

// The card that explains why genomes are missing: being linked, no genomes yet, or a new upload
// on its way; its "Check again" runs `onCheckAgain`.
class AccountSyncNotice : public Gtk::Box {
 public:
  AccountSyncNotice(AccountSyncReason reason, const std::optional<PendingUpload>& pending,
                    std::function<void()> onCheckAgain, bool checking,
                    const std::optional<std::string>& email, const AppLocalizations& texts);

  std::string title() const { return title_.get_text(); }
  std::string body() const { return body_.get_text(); }
  Gtk::Button& checkAgain() { return checkAgain_; }

 private:
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 10};
  ui::Icon icon_;
  Gtk::Label title_;
  Gtk::Label body_;
  Gtk::Button checkAgain_;
  Gtk::Box buttonContent_{Gtk::ORIENTATION_HORIZONTAL, 6};
  ui::Icon refresh_;
  Gtk::Spinner spinner_;
  Gtk::Label buttonLabel_;
};

}  // namespace ov
