/*
 * Lays out the chat policy page and ties its two tick boxes and its button to a ChatPolicyModel
 * that the screen owns. Input goes one way, from the widgets into the model's setters and
 * acceptPolicy(). The answer comes back through two signals: signalChanged leads to render(),
 * which redraws from the model's state, and signalAccepted leads to accepted(), which swaps the
 * page in the navigator.
 */
#include "app/group_chat/policy/chat_policy_screen.h"

#include <glibmm/main.h>

#include "app/group_chat/policy/chat_policy_text.h"
#include "app/widgets/styled_label.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/navigator.h"

namespace ov {

ChatPolicyScreen::ChatPolicyScreen(bool askAge, ChatPolicyModel::Dependencies dependencies,
                                   std::function<Gtk::Widget*()> chatScreen)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      chatScreen_(std::move(chatScreen)),
      model_(std::make_unique<ChatPolicyModel>(askAge, std::move(dependencies))),
      bounded_(1.0, 760) {
  set_name("chat-policy-screen");
  ui::setWidgetCss(appBar_.titleLabel(), "color: " + ui::palette::kTeal.css() + ";");
  pack_start(appBar_, Gtk::PACK_SHRINK);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  column_.set_margin_top(16);
  column_.set_margin_bottom(24);
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  column_.pack_start(styledLabel("Chat Policy Agreement", "font-size: 20px; font-weight: bold;"),
                     Gtk::PACK_SHRINK);
  // The label is built with the plain text and then gets the same text again as markup, which is
  // what carries the line height. The escaping is needed because the policy contains "&", which
  // Pango would reject as broken markup.
  Gtk::Label& policy = styledLabel(std::string(kChatPolicyText), "font-size: 14px;");
  policy.set_selectable(false);
  // A line height of 1.5.
  policy.set_markup("<span line_height=\"1.5\">" +
                    Glib::Markup::escape_text(std::string(kChatPolicyText)) + "</span>");
  column_.pack_start(policy, Gtk::PACK_SHRINK);
  if (askAge) {
    ageBox_.set_label("I confirm that I am 13 years of age or older");
    ui::setWidgetCss(ageBox_, "font-weight: 500;");
    ageBox_.signal_toggled().connect([this] { model_->setConfirmedAge(ageBox_.get_active()); });
    column_.pack_start(ageBox_, Gtk::PACK_SHRINK);
  } else {
    // A fixed row without a signal: nothing here calls setConfirmedAge, and the model is told
    // through askAge that the age box was not shown.
    auto* confirmed = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    confirmed->pack_start(*Gtk::make_managed<ui::Icon>("check_circle", 20, ui::palette::kTealDark),
                          Gtk::PACK_SHRINK);
    confirmed->pack_start(styledLabel("Age verification: Already confirmed (13+)",
                                      "color: " + ui::palette::kTealDark.css() + ";"),
                          Gtk::PACK_EXPAND_WIDGET);
    confirmed->set_name("age-confirmed");
    ui::setWidgetCss(*confirmed, "background-color: " + ui::palette::kTealPale.css() +
                                     "; padding: 12px; border-radius: 8px;");
    column_.pack_start(*confirmed, Gtk::PACK_SHRINK);
  }
  termsBox_.set_label("I accept the terms and conditions");
  termsBox_.signal_toggled().connect([this] { model_->setAcceptedTerms(termsBox_.get_active()); });
  column_.pack_start(termsBox_, Gtk::PACK_SHRINK);
  // Label and spinner are two pages of one stack, so render() can switch between them without
  // rebuilding the button. The accessible name set below stays the same while the spinner hides
  // the text.
  acceptFace_.add(acceptLabel_, "label");
  acceptFace_.add(spinner_, "busy");
  accept_.add(acceptFace_);
  accept_.set_name("chat-policy-accept");
  ui::setAccessibleName(accept_, "Accept and Continue");
  ui::setWidgetCss(accept_,
                   "background-image: none; background-color: " + ui::palette::kTeal.css() +
                       "; color: " + ui::palette::kWhite.css() + "; padding: 10px;");
  accept_.signal_clicked().connect([this] { model_->acceptPolicy(); });
  column_.pack_start(accept_, Gtk::PACK_SHRINK);
  error_.set_line_wrap(true);
  error_.set_xalign(0);
  ui::setWidgetCss(error_, "color: " + ui::palette::kRed.css() + ";");
  column_.pack_start(error_, Gtk::PACK_SHRINK);
  bounded_.add(column_);
  scroller_.add(bounded_);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
  model_->signalChanged().connect(sigc::track_obj([this] { render(); }, *this));
  // The page is replaced from the main loop, not from inside the model's own signal.
  model_->signalAccepted().connect(sigc::track_obj(
      [this] { Glib::signal_idle().connect_once(sigc::track_obj([this] { accepted(); }, *this)); },
      *this));
  // Has to come after show_all(), which would otherwise make the empty error label visible again.
  // GTK also switches a stack only to a child that is already shown.
  render();
}

void ChatPolicyScreen::render() {
  const ChatPolicyState& state = model_->state();
  accept_.set_sensitive(model_->canAccept());
  if (state.isSubmitting) {
    spinner_.start();
    acceptFace_.set_visible_child("busy");
  } else {
    spinner_.stop();
    acceptFace_.set_visible_child("label");
  }
  error_.set_text(state.error.value_or(""));
  error_.set_visible(state.error.has_value());
  if (state.error)
    ui::markAsNotification(error_, *state.error);
}

// Without a navigator around the screen, or without a chatScreen function, the page simply stays.
// The next page is made before the pop because chatScreen_ is a member of this screen.
void ChatPolicyScreen::accepted() {
  ui::Navigator* navigator = ui::Navigator::of(*this);
  if (navigator == nullptr || !chatScreen_)
    return;
  // This screen is gone after the pop: nothing of it is touched afterwards.
  Gtk::Widget* next = chatScreen_();
  navigator->pop();
  navigator->push(*next);
}

}  // namespace ov
