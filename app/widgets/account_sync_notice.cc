/*
 * Builds the sync notice card in its constructor: syncNoticeText supplies title and body, and the
 * rest styles and packs the widgets. The class has no method to update the card, so a new reason
 * or checking state takes a new one. While a check runs, a spinner replaces the refresh icon and
 * the button is disabled.
 */
#include "app/widgets/account_sync_notice.h"

#include "ui/css.h"
#include "ui/palette.h"

namespace ov {

AccountSyncNotice::AccountSyncNotice(AccountSyncReason reason,
                                     const std::optional<PendingUpload>& pending,
                                     std::function<void()> onCheckAgain, bool checking,
                                     const std::optional<std::string>& email,
                                     const AppLocalizations& texts)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
      icon_("sync", 24, ui::palette::kTeal),
      refresh_("refresh", 18, ui::palette::kTeal) {
  SyncNoticeText text = syncNoticeText(reason, pending, email, texts);
  set_margin_top(16);
  ui::setWidgetCss(*this, "background-color: " + ui::palette::kTealPale.css() +
                              "; border: 1px solid " + ui::palette::kTeal.css() +
                              "; border-radius: 12px; padding: 16px;");
  title_.set_text(text.title);
  // GTK centres label text by default; 0 puts it at the left edge.
  title_.set_xalign(0);
  title_.set_line_wrap(true);
  ui::setWidgetCss(title_, "font-size: 15px; font-weight: bold;");
  header_.pack_start(icon_, Gtk::PACK_SHRINK);
  header_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  body_.set_text(text.body);
  body_.set_xalign(0);
  body_.set_line_wrap(true);
  // Caps the natural width, so a long body wraps instead of asking for a very wide card.
  body_.set_max_width_chars(100);
  ui::setWidgetCss(body_, "font-size: 14px;");
  buttonLabel_.set_text(texts.syncCheckAgain());
  ui::setWidgetCss(buttonLabel_, "color: " + ui::palette::kTealDark.css() + ";");
  if (checking) {
    spinner_.set_size_request(16, 16);
    spinner_.start();
    // Just one of spinner and refresh icon is packed; the other stays a member without a parent
    // and is never shown.
    buttonContent_.pack_start(spinner_, Gtk::PACK_SHRINK);
  } else {
    buttonContent_.pack_start(refresh_, Gtk::PACK_SHRINK);
  }
  buttonContent_.pack_start(buttonLabel_, Gtk::PACK_SHRINK);
  checkAgain_.add(buttonContent_);
  checkAgain_.set_relief(Gtk::RELIEF_NONE);
  checkAgain_.set_halign(Gtk::ALIGN_END);
  // An insensitive button emits no clicks, so a second check can't be started from this card.
  checkAgain_.set_sensitive(!checking);
  // An empty callback is left unconnected, since calling an empty std::function throws.
  if (onCheckAgain)
    checkAgain_.signal_clicked().connect(std::move(onCheckAgain));
  pack_start(header_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_SHRINK);
  pack_start(checkAgain_, Gtk::PACK_SHRINK);
  show_all();
}

}  // namespace ov
