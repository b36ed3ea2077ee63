/*
 * Draws the page that links a watch to one of the login's DNA accounts, and passes clicks and
 * typing on to model_. Control runs in a circle: a widget calls the model, the model signals a
 * change, and render() compares a fingerprint of the state with the last one to do nothing, update
 * the countdown line or rebuild the body. The builder methods return managed widgets that belong
 * to the container they are packed into, so each rebuild replaces them. Handlers therefore hold
 * copies of account data, and codeStatus_ and codeText_ are reset before the old widgets go.
 */
#include "app/watch_link/garmin_watch_screen.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/spinner.h>

#include "app/watch_link/watch_link_rules.h"
#include "app/widgets/styled_label.h"
#include "ui/accessible.h"
#include "ui/bounded_width.h"
#include "ui/card.h"
#include "ui/confirm_dialog.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/palette.h"
#include "ui/snackbar_host.h"

namespace ov {

namespace {

// kBox outlines the outer cards, the picker and the account; kPanel tints the panels nested inside
// the account card.
const ui::CardStyle kBox{.background = ui::palette::kWhite,
                         .border = ui::palette::kTeal,
                         .borderWidth = 2,
                         .radius = 15,
                         .inset = 16};
const ui::CardStyle kPanel{.background = ui::palette::kTealPale,
                           .border = ui::palette::kTealPale,
                           .borderWidth = 0,
                           .radius = 12,
                           .inset = 14};

// {"A", "B"} gives "A, B" and an empty list gives "". Callers test for an empty list first and
// show a sentence instead.
std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items)
    out += out.empty() ? item : ", " + item;
  return out;
}

}  // namespace

GarminWatchScreen::GarminWatchScreen(GarminService service, std::optional<std::string> custID,
                                     async::Clock& clock, async::TimerSource& timers)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      model_(std::move(service), std::move(custID), clock, timers) {
  set_name("garmin-watch-screen");
  pack_start(appBar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
  // track_obj ties the handler to this widget, so it is disconnected when the screen is destroyed
  // and a later signal cannot reach a dead object.
  model_.signal_changed().connect(sigc::track_obj([this] { render(); }, *this));
  model_.signal_message().connect(sigc::track_obj(
      [this](const std::string& text) {
        // Looked up for each message rather than kept, as the screen has no parent yet while it is
        // being constructed. Without a host the text is dropped.
        if (ui::SnackbarHost* host = ui::SnackbarHost::of(*this))
          host->show(text);
      },
      *this));
  // Draws the model's initial state first. start() comes last, so that whatever it signals finds
  // both handlers connected and the page in place.
  render();
  model_.start();
}

// Centred text for the states without an account to show. `retry` adds the button for a failed
// load; the empty account list goes without it. The caller must pack the returned widget, which
// has no parent yet.
Gtk::Widget& GarminWatchScreen::message(const std::string& value, bool retry) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  box->set_valign(Gtk::ALIGN_CENTER);
  box->set_halign(Gtk::ALIGN_CENTER);
  Gtk::Label& label = styledLabel(value, "font-size: 16px;");
  label.set_justify(Gtk::JUSTIFY_CENTER);
  label.set_xalign(0.5);
  box->pack_start(label, Gtk::PACK_SHRINK);
  if (retry) {
    auto* button = Gtk::make_managed<Gtk::Button>("Try again");
    button->set_halign(Gtk::ALIGN_CENTER);
    button->signal_clicked().connect([this] { model_.retry(); });
    box->pack_start(*button, Gtk::PACK_SHRINK);
  }
  return *box;
}

// One radio button per account, with the model's selection marked. The choice is locked while a
// pairing code exists, so the page cannot move to another account while that code is on show.
Gtk::Widget& GarminWatchScreen::picker() {
  const auto& state = model_.state();
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  box->pack_start(
      styledLabel("Which DNA should your watch use?", "font-weight: bold; font-size: 17px;"),
      Gtk::PACK_SHRINK);
  // Sharing the group makes the buttons exclusive; GTK also makes the first one in a group active
  // by itself.
  Gtk::RadioButton::Group group;
  const bool locked = state.code.has_value();
  for (const WatchAccount& account : state.accounts) {
    auto* radio = Gtk::make_managed<Gtk::RadioButton>(group);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto* title = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    title->pack_start(styledLabel(watchAccountTitle(account), "font-weight: bold;"),
                      Gtk::PACK_SHRINK);
    if (account.hasWatch())
      title->pack_start(*Gtk::make_managed<ui::Icon>("watch", 16, ui::palette::kTeal),
                        Gtk::PACK_SHRINK);
    content->pack_start(*title, Gtk::PACK_SHRINK);
    const std::string subtitle =
        account.reports.empty() ? "No reports the watch can use yet" : joined(account.reports);
    content->pack_start(styledLabel(subtitle, "color: " + ui::palette::kTextGrey.css() + ";"),
                        Gtk::PACK_SHRINK);
    radio->add(*content);
    // The radio's content is a box of labels, not a label of its own, so its spoken name is put
    // together here.
    ui::setAccessibleName(*radio, watchAccountTitle(account) + ", " + subtitle);
    // Set before this button's handler is connected, so drawing the selection does not call
    // select() for it. With the second account selected, the first radio starts active and is
    // switched off when the second is set; its handler does run then, but finds it inactive and
    // does nothing.
    radio->set_active(state.selected == account.custID);
    radio->set_sensitive(!locked);
    // A copy, because `account` refers into the model's state, which may have changed by the time
    // of a click.
    const std::string id = account.custID;
    radio->signal_toggled().connect([this, radio, id] {
      // Changing the choice toggles two buttons, the old one off and the new one on; only the
      // latter may select.
      if (radio->get_active())
        model_.select(id);
    });
    box->pack_start(*radio, Gtk::PACK_SHRINK);
  }
  return *Gtk::make_managed<ui::Card>(*box, kBox);
}

// The way in which the watch shows a code and the user types it here; codePanel() is the opposite
// direction. accountCard() adds this panel only when the account can pair.
Gtk::Widget& GarminWatchScreen::linkPanel(const WatchAccount& account) {
  const auto& state = model_.state();
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  box->pack_start(styledLabel("Connect a watch", "font-weight: 600; font-size: 17px;"),
                  Gtk::PACK_SHRINK);
  box->pack_start(
      styledLabel("On the watch, open Orvanta, press Start and choose Connect account. Scan "
                  "the QR code it shows with your phone, or type its 4-digit code here."),
      Gtk::PACK_SHRINK);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_name("watch-link-code");
  field->set_max_length(4);
  field->set_width_chars(4);
  field->set_size_request(120, -1);
  field->set_alignment(0.5);
  field->set_placeholder_text("0000");
  // Only a hint to on-screen keyboards: letters can still be typed and reach setLinkCode().
  field->set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  // A rebuild makes a new entry, so the text typed so far comes back from the model. It is set
  // before the handler below is connected, so it is not reported back as an edit.
  field->set_text(state.linkCode);
  ui::setWidgetCss(*field, "font-family: monospace; font-size: 26px; letter-spacing: 6px;");
  ui::setAccessibleName(*field, "Code shown on the watch");
  // The typed code is not part of render()'s fingerprint. If it were, each key press would rebuild
  // the page and replace this entry, losing focus and cursor.
  field->signal_changed().connect([this, field] { model_.setLinkCode(field->get_text()); });
  const std::string id = account.custID;
  field->signal_activate().connect([this, id] {
    // The entry stays usable during an approval, unlike the button, so Enter needs its own check
    // against a second request.
    if (!model_.state().approving)
      model_.approveLink(id);
  });
  row->pack_start(*field, Gtk::PACK_SHRINK);
  auto* approve = Gtk::make_managed<Gtk::Button>();
  if (state.approving) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    approve->add(*spinner);
  } else {
    // Wraps between words, so the row narrows to a phone's width whatever the account's name.
    Gtk::Label& text = styledLabel("Approve for " + account.label);
    text.set_xalign(0.5);
    text.set_justify(Gtk::JUSTIFY_CENTER);
    approve->add(text);
  }
  // Named in both states, since the button holds only a spinner while the approval runs.
  ui::setAccessibleName(*approve, "Approve for " + account.label);
  approve->set_sensitive(!state.approving);
  ui::setWidgetCss(*approve, "background: " + ui::palette::kTeal.css() +
                                 "; color: " + ui::palette::kWhite.css() + ";");
  approve->signal_clicked().connect([this, id] { model_.approveLink(id); });
  row->pack_start(*approve, Gtk::PACK_EXPAND_WIDGET);
  box->pack_start(*row, Gtk::PACK_SHRINK);
  box->pack_start(
      styledLabel("Only approve a code shown on your own watch: approving lets that watch "
                  "show " +
                      account.label + ".",
                  "font-size: 13px; color: " + ui::palette::kTextDark.css() + ";"),
      Gtk::PACK_SHRINK);
  return *Gtk::make_managed<ui::Card>(*box, kPanel);
}

// Asks the model for a code to type on the watch, and shows a spinner instead of the icon while
// one is being fetched. An account that cannot pair still gets the button, but disabled.
Gtk::Widget& GarminWatchScreen::codeButton(const WatchAccount& account) {
  const auto& state = model_.state();
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_halign(Gtk::ALIGN_START);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  if (state.gettingCode) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(16, 16);
    spinner->start();
    row->pack_start(*spinner, Gtk::PACK_SHRINK);
  } else {
    row->pack_start(*Gtk::make_managed<ui::Icon>("keyboard", 20, ui::palette::kTeal),
                    Gtk::PACK_SHRINK);
  }
  // Speaks of moving only when this account has no watch and another one does, the same condition
  // under which accountCard() explains the move.
  const std::string label = !account.hasWatch() && !model_.elsewhere().empty()
                                ? "Or move it with a code typed on the watch"
                                : "Or get a code to type on the watch";
  row->pack_start(styledLabel(label, "color: " + ui::palette::kTeal.css() + ";"), Gtk::PACK_SHRINK);
  button->add(*row);
  ui::setAccessibleName(*button, label);
  button->set_name("watch-get-code");
  button->set_sensitive(account.canPair() && !state.gettingCode);
  const std::string id = account.custID;
  button->signal_clicked().connect([this, id] { model_.getCode(id); });
  return *button;
}

// Reads state.code without a check, so it may only be called while a code exists; accountCard()
// makes sure of that. Expiry is decided once here and sets the colours, the status line and the
// extra button together.
Gtk::Widget& GarminWatchScreen::codePanel(const WatchAccount& account) {
  const auto& state = model_.state();
  const bool expired = model_.codeExpired();
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  box->pack_start(styledLabel("Pairing code for " + account.label, "font-size: 15px;"),
                  Gtk::PACK_SHRINK);
  Gtk::Label& code = styledLabel(pairingCodeDisplay(state.code->code));
  code.set_selectable(true);
  code.set_name("watch-pairing-code");
  ui::setWidgetCss(code, std::string("font-family: monospace; font-size: 40px; font-weight: bold; "
                                     "letter-spacing: 4px; color: ") +
                             (expired ? ui::palette::kTextGrey : ui::palette::kTextDark).css());
  codeText_ = &code;
  box->pack_start(code, Gtk::PACK_SHRINK);
  Gtk::Label& status = styledLabel(
      expired ? "This code has expired" : pairingCountdownText(model_.secondsLeft()),
      "color: " + (expired ? ui::palette::kOrangeDark : ui::palette::kTextDark).css() + ";");
  status.set_name("watch-code-status");
  // Kept so that renderCodeOnly() can change this line in place. Being non-null also tells
  // render() that a code panel is on the page.
  codeStatus_ = &status;
  box->pack_start(status, Gtk::PACK_SHRINK);
  const std::string steps =
      "On your watch:\n1. Open Orvanta and press Start on the Today screen.\n"
      "2. Choose Connect account (Switch account if already paired), then "
      "Type a code.\n3. Pick each character with Up/Down; Start moves to the "
      "next.\n4. The watch shows \"Connected: " +
      account.label + "\" when it is done.";
  box->pack_start(styledLabel(steps, "font-size: 15px;"), Gtk::PACK_SHRINK);
  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  actions->set_halign(Gtk::ALIGN_END);
  const std::string id = account.custID;
  // Offered only after expiry. render() counts expiry as a change of shape, so the page is rebuilt
  // at that moment and the button appears without a click.
  if (expired) {
    auto* again = Gtk::make_managed<Gtk::Button>("Get a new code");
    again->set_relief(Gtk::RELIEF_NONE);
    again->signal_clicked().connect([this, id] { model_.getCode(id); });
    actions->pack_start(*again, Gtk::PACK_SHRINK);
  }
  auto* done = Gtk::make_managed<Gtk::Button>("Done");
  ui::setWidgetCss(*done, "background: " + ui::palette::kTeal.css() +
                              "; color: " + ui::palette::kWhite.css() + ";");
  done->signal_clicked().connect([this] { model_.finishPairing(); });
  actions->pack_start(*done, Gtk::PACK_SHRINK);
  box->pack_start(*actions, Gtk::PACK_SHRINK);
  return *Gtk::make_managed<ui::Card>(*box, kPanel);
}

// Puts the selected account's card together from top to bottom: its reports, its paired watches, a
// hint when the watch is on another account, then the ways to pair. The link panel and the code
// part are independent, so both can be on show at once.
Gtk::Widget& GarminWatchScreen::accountCard(const WatchAccount& account) {
  const auto& state = model_.state();
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  box->pack_start(styledLabel(account.label, "font-size: 20px; font-weight: 600;"),
                  Gtk::PACK_SHRINK);
  box->pack_start(
      styledLabel(
          account.reports.empty()
              ? "This account has no reports the watch can use yet. The watch works with the "
                "Hormone, Histamine, Pinnacor and Skincare panels."
              : "Your watch will use: " + joined(account.reports),
          "color: " + ui::palette::kTextGrey.css() + "; font-size: 15px;"),
      Gtk::PACK_SHRINK);
  for (const PairedWatch& watch : account.devices) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    row->pack_start(*Gtk::make_managed<ui::Icon>("watch", 24, ui::palette::kTeal),
                    Gtk::PACK_SHRINK);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    texts->pack_start(styledLabel(watch.label, "font-weight: bold;"), Gtk::PACK_SHRINK);
    const std::string subtitle = pairedWatchSubtitle(watch);
    if (!subtitle.empty())
      texts->pack_start(
          styledLabel(subtitle, "color: " + ui::palette::kTextGrey.css() + "; font-size: 13px;"),
          Gtk::PACK_SHRINK);
    row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    auto* disconnect = Gtk::make_managed<Gtk::Button>("Disconnect");
    disconnect->set_relief(Gtk::RELIEF_NONE);
    disconnect->set_valign(Gtk::ALIGN_CENTER);
    ui::setAccessibleName(*disconnect, "Disconnect " + watch.label);
    // Account and watch are captured by value, since the click may come long after this loop and
    // its references have ended.
    disconnect->signal_clicked().connect([this, account, watch] { askDisconnect(account, watch); });
    row->pack_start(*disconnect, Gtk::PACK_SHRINK);
    box->pack_start(*row, Gtk::PACK_SHRINK);
  }
  const auto elsewhere = model_.elsewhere();
  // Only the first of the other accounts with a watch is named, even if there are several.
  if (!account.hasWatch() && !elsewhere.empty()) {
    box->pack_start(
        styledLabel("Your watch is showing " + elsewhere.front()->label +
                        ". Get a code here and choose Switch account on the watch to move "
                        "it to this account.",
                    "font-size: 15px;"),
        Gtk::PACK_SHRINK);
  }
  if (account.canPair())
    box->pack_start(linkPanel(account), Gtk::PACK_SHRINK);
  // The code belongs to the account it was requested for. On the card of another account the
  // button is shown instead, so a code never appears under the wrong name.
  if (state.code && state.codeFor == account.custID)
    box->pack_start(codePanel(account), Gtk::PACK_SHRINK);
  else
    box->pack_start(codeButton(account), Gtk::PACK_SHRINK);
  return *Gtk::make_managed<ui::Card>(*box, kBox);
}

// Asks first and disconnects only on a clear yes. The question runs as a task in scope_, so this
// method returns at once while the dialog is open.
void GarminWatchScreen::askDisconnect(const WatchAccount& account, const PairedWatch& watch) {
  // The lambda captures nothing on purpose: it is a temporary that ends with this statement, and
  // its captures would end with it while the coroutine still waits. Parameters are copied into the
  // coroutine's own frame, so `self`, `account` and `watch` outlast the wait.
  scope_.spawn(
      [](GarminWatchScreen* self, WatchAccount account, PairedWatch watch) -> async::Task<void> {
        auto asking = ui::askToConfirm(
            *self, {.title = "Disconnect watch?",
                    .text = watch.label + " will stop showing " + account.label +
                            ". It goes back to the demo profiles until you pair it again.",
                    .confirmLabel = "Disconnect"});
        const std::optional<bool> answer = co_await asking;
        // A dialog closed without an answer gives no value and counts as no.
        if (answer.value_or(false))
          self->model_.disconnect(account.custID, watch.deviceId);
      }(this, account, watch));
}

// Needs codeStatus_ to be set, which render() checks first. Only the text changes: the colour
// depends on expiry, and the step to expired goes through a full rebuild.
void GarminWatchScreen::renderCodeOnly() {
  const auto& state = model_.state();
  const bool expired = model_.codeExpired();
  codeStatus_->set_text(expired ? "This code has expired"
                                : pairingCountdownText(model_.secondsLeft()));
  (void)state;
}

// Runs on every change the model signals, including countdown ticks, so it must be cheap when
// nothing visible changed. Rebuilding each time would also take the focus from the code entry and
// any selection from the pairing code.
void GarminWatchScreen::render() {
  const auto& state = model_.state();
  // Expiry is asked only when there is a code.
  const bool expired = state.code && model_.codeExpired();
  // The countdown changes only its line; everything else rebuilds the page.
  std::string shape = std::string(state.loading ? "l" : "") + state.loadError.value_or("") + "|" +
                      state.selected.value_or("") + "|" + (state.code ? state.code->code : "") +
                      (expired ? "x" : "") + state.codeFor.value_or("") +
                      (state.gettingCode ? "g" : "") + (state.approving ? "a" : "") + "|" +
                      std::to_string(state.accounts.size());
  for (const WatchAccount& account : state.accounts)
    shape += account.custID + std::to_string(account.devices.size());
  // Same page with a code panel on it: only the remaining time can have moved.
  if (shape == shape_ && codeStatus_ != nullptr) {
    renderCodeOnly();
    return;
  }
  if (shape == shape_)
    return;
  shape_ = shape;
  // Both point at labels about to be discarded. Left set, a following page without a code panel
  // would send the next tick to a label that is gone.
  codeStatus_ = nullptr;
  codeText_ = nullptr;
  // get_children() returns a separate list, so removing children does not disturb the loop.
  for (Gtk::Widget* child : body_.get_children())
    ui::discardChild(body_, *child);
  // The order decides which state wins: loading hides an earlier error, and an error hides the
  // empty-list text, which would otherwise claim that the login has no accounts.
  if (state.loading) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    spinner->set_size_request(36, 36);
    ui::setAccessibleName(*spinner, "Loading");
    body_.set_center_widget(*spinner);
  } else if (state.loadError) {
    body_.set_center_widget(message(*state.loadError, true));
  } else if (state.accounts.empty()) {
    body_.set_center_widget(message("No DNA accounts on this login yet.", false));
  } else {
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    // Sideways there is no scrollbar, and unlike POLICY_NEVER the content's width is not forced on
    // the window, so the page can become narrow.
    scroller->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_AUTOMATIC);
    auto* bounded = Gtk::make_managed<ui::BoundedWidth>(1.0, 640);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
    column->set_margin_top(16);
    column->set_margin_bottom(24);
    column->set_margin_start(16);
    column->set_margin_end(16);
    if (model_.showsPicker())
      column->pack_start(picker(), Gtk::PACK_SHRINK);
    // Without a current account the card is left out and only the picker, if shown, remains.
    if (const WatchAccount* account = model_.current())
      column->pack_start(accountCard(*account), Gtk::PACK_SHRINK);
    bounded->add(*column);
    scroller->add(*bounded);
    body_.pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  }
  // GTK 3 widgets start hidden, so the new children stay invisible until this call.
  body_.show_all();
}

}  // namespace ov
