/*
 * Lays out consent terms in a scrolling column and saves the user's agreement. The constructor
 * builds the widgets once; after that the handlers and accept() change ticked_, busy_ and error_
 * and call render(), which brings the controls in line with them. While a save runs, the controls
 * that render() manages are disabled. The outcome goes to a callback or, for a failure without new
 * terms, to the error label.
 */
#include "app/twin_chat/consent_view.h"

#include <gtkmm/spinner.h>

#include "app/l10n/app_localizations.h"
#include "app/twin_chat/chat_error_text.h"
#include "app/twin_chat/rura_riva_exception.h"
#include "app/twin_chat/rura_riva_service.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "ui/accessible.h"
#include "ui/bounded_width.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/label_wrap.h"
#include "ui/palette.h"
#include "ui/wrapped_label.h"

namespace ov {

namespace {

Gtk::Label* paragraph(const std::string& value, const char* css_class = nullptr) {
  auto* label = Gtk::make_managed<ui::WrappedLabel>(value, Pango::WRAP_WORD);
  label->set_hexpand(true);
  if (css_class != nullptr)
    ui::addClasses(*label, {css_class});
  return label;
}

}  // namespace

// The service and the texts are kept by reference, so both must outlive this view.
ConsentView::ConsentView(ChatConsent consent, RuraRivaService& service,
                         const AppLocalizations& texts, Actions actions)
    : consent_(std::move(consent)), service_(service), texts_(texts), actions_(std::move(actions)) {
  set_name("chat-consent");
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  column_.set_margin_start(20);
  column_.set_margin_end(20);
  column_.set_margin_top(20);
  column_.set_margin_bottom(20);

  auto* robot = Gtk::make_managed<ui::Icon>("smart_toy", 40, ui::palette::kTeal);
  robot->set_halign(Gtk::ALIGN_START);
  column_.pack_start(*robot, Gtk::PACK_SHRINK);
  Gtk::Label* title = paragraph(consent_.title, "ov-title");
  ui::setWidgetCss(*title, "font-size: 22px; font-weight: bold;");
  column_.pack_start(*title, Gtk::PACK_SHRINK);
  column_.pack_start(*paragraph(consent_.intro), Gtk::PACK_SHRINK);
  if (consent_.note) {
    Gtk::Label* note = paragraph(*consent_.note, "ov-muted");
    note->set_name("chat-consent-note");
    ui::setWidgetCss(*note, "font-style: italic; font-size: 12px;");
    column_.pack_start(*note, Gtk::PACK_SHRINK);
  }
  for (const ConsentPoint& point : consent_.points) {
    Gtk::Label* heading = paragraph(point.heading);
    ui::setWidgetCss(*heading, "font-weight: bold;");
    column_.pack_start(*heading, Gtk::PACK_SHRINK);
    column_.pack_start(*paragraph(point.body), Gtk::PACK_SHRINK);
  }
  if (consent_.policyUrl) {
    auto* policy = Gtk::make_managed<Gtk::Button>(texts.consentReadPolicy());
    policy->set_name("chat-consent-policy");
    policy->set_halign(Gtk::ALIGN_START);
    ui::addClasses(*policy, {"ov-text-button"});
    policy->signal_clicked().connect([this] {
      // consent_ is not replaced during the view's life, so the address tested when the button was
      // made is still present at the click.
      if (actions_.openPolicy)
        actions_.openPolicy(*consent_.policyUrl);
    });
    column_.pack_start(*policy, Gtk::PACK_SHRINK);
  }
  tick_.set_label(consent_.checkbox);
  tick_.set_name("chat-consent-tick");
  // The tick box makes its own label, which has to be set to wrap here or a long sentence would
  // widen the page.
  if (auto* label = dynamic_cast<Gtk::Label*>(tick_.get_child()))
    ui::wrapCheaply(*label, Pango::WRAP_WORD);
  tick_.signal_toggled().connect([this] {
    if (busy_)
      return;
    ticked_ = tick_.get_active();
    render();
  });
  column_.pack_start(tick_, Gtk::PACK_SHRINK);
  error_label_.set_name("chat-consent-error");
  error_label_.set_xalign(0);
  error_label_.set_line_wrap(true);
  ui::setWidgetCss(error_label_, "color: " + ui::palette::kRed.css() + "; font-size: 12px;");
  // Keeps show_all() from revealing the empty label; render() alone decides when it is visible.
  error_label_.set_no_show_all(true);
  column_.pack_start(error_label_, Gtk::PACK_SHRINK);
  agree_.set_name("chat-consent-agree");
  ui::addClasses(agree_, {"ov-filled-button"});
  agree_.signal_clicked().connect([this] {
    if (ticked_ && !busy_)
      scope_.spawn(accept());
  });
  column_.pack_start(agree_, Gtk::PACK_SHRINK);
  notNow_.set_label(texts.consentNotNow());
  notNow_.set_name("chat-consent-not-now");
  ui::addClasses(notNow_, {"ov-text-button"});
  notNow_.signal_clicked().connect([this] {
    if (actions_.onNotNow)
      actions_.onNotNow();
  });
  column_.pack_start(notNow_, Gtk::PACK_SHRINK);
  bounded_.add(column_);
  add(bounded_);
  show_all();
  // Needed once at the end: it gives the agree button its first content and disables it until the
  // box is ticked.
  render();
}

void ConsentView::render() {
  tick_.set_sensitive(!busy_);
  agree_.set_sensitive(ticked_ && !busy_);
  notNow_.set_sensitive(!busy_);
  // A button holds a single child, so the old label or spinner must go before the new one is
  // added.
  if (agree_.get_child() != nullptr)
    agree_.remove();
  if (busy_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(20, 20);
    spinner->start();
    agree_.add(*spinner);
    // The spinner has no text, so the button's wording is passed on for screen readers.
    ui::setAccessibleName(agree_, texts_.consentAgree());
  } else {
    agree_.add(*Gtk::make_managed<Gtk::Label>(texts_.consentAgree()));
  }
  agree_.show_all();
  error_label_.set_visible(error_.has_value());
  error_label_.set_text(error_.value_or(""));
}

async::Task<void> ConsentView::accept() {
  busy_ = true;
  error_.reset();
  render();
  std::exception_ptr failure;
  try {
    // Sends the version and language of the terms on display, so that the acceptance refers to
    // what the user has read.
    auto saving = service_.acceptConsent(consent_.version, consent_.lang);
    co_await saving;
  } catch (...) {
    // Lets a cancelled task end without showing an error.
    async::rethrowIfCancelled();
    failure = std::current_exception();
  }
  // On success busy_ stays set, so the page remains locked and cannot be submitted again while the
  // owner moves on.
  if (!failure) {
    if (actions_.onAccepted)
      actions_.onAccepted();
    co_return;
  }
  try {
    // Thrown again outside the first handler only to sort it by type: a chat exception may carry
    // terms or gets its own message, anything else the general one.
    std::rethrow_exception(failure);
  } catch (const RuraRivaException& error) {
    if (error.consent()) {
      // Terms of another version replace this page; the same terms stay, ready for another try.
      busy_ = false;
      render();
      // Called last, after the controls are unlocked, and no member is touched afterwards, so the
      // callback may replace this view.
      if (actions_.onConsentChanged)
        actions_.onConsentChanged(*error.consent());
      co_return;
    }
    error_ = chatErrorText(texts_, failure);
  } catch (...) {
    error_ = texts_.consentSaveFailed();
  }
  busy_ = false;
  render();
}

}  // namespace ov
