/*
 * Builds the page for the forum terms and name on top of ForumPolicyModel, which it owns. Input
 * goes from the widget handlers into the model's setters; changes come back through signalChanged
 * to render, which derives sensitivity, notes and errors from the state. Names the model picks
 * arrive separately through signalNameSet, because render leaves the entry's text alone. The
 * constructor connects the signals before it starts the model, and signalDone leads, by way of the
 * main loop, to finished, which replaces or closes the page.
 */
#include "app/forums/terms/forum_policy_screen.h"

#include <glibmm/main.h>

#include "app/widgets/styled_label.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/markdown_view.h"
#include "ui/navigator.h"
#include "ui/palette.h"

namespace ov {

ForumPolicyScreen::ForumPolicyScreen(std::unique_ptr<ForumPolicyModel> model, std::string termsText,
                                     std::function<Gtk::Widget*()> forumsHome)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      model_(std::move(model)),
      forumsHome_(std::move(forumsHome)) {
  const ForumPolicyModel::Args& args = model_->args();
  set_name("forum-policy-screen");
  appBar_.setTitle(args.renameOnly ? "Forum Name" : "Orvanta Forum Terms");
  ui::setWidgetCss(appBar_.titleLabel(), "color: #008080;");
  pack_start(appBar_, Gtk::PACK_SHRINK);
  column_.set_margin_top(16);
  column_.set_margin_bottom(24);
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  if (!args.renameOnly) {
    column_.pack_start(styledLabel("Forum Terms of Use", "font-size: 20px; font-weight: bold;"),
                       Gtk::PACK_SHRINK);
    auto* terms =
        Gtk::make_managed<ui::MarkdownView>(ui::MarkdownStyle{.fontSize = 14, .lineHeight = 1.5});
    terms->set_name("forum-terms-text");
    terms->setMarkdown(termsText);
    ui::setAccessibleName(*terms, "Forum terms");
    column_.pack_start(*terms, Gtk::PACK_SHRINK);
    auto* warning = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    warning->pack_start(*Gtk::make_managed<ui::Icon>("public", 20, ui::palette::kOrangeDark),
                        Gtk::PACK_SHRINK);
    warning->pack_start(
        styledLabel("Forum posts are not private and may be indexed by search engines. Think "
                    "carefully before posting personal or sensitive information.",
                    "font-size: 13px;"),
        Gtk::PACK_EXPAND_WIDGET);
    ui::setWidgetCss(*warning,
                     "background-color: #FFF8E1; border: 1px solid #F9A825; "
                     "border-radius: 8px; padding: 12px;");
    column_.pack_start(*warning, Gtk::PACK_SHRINK);
  }
  buildNameField();
  if (!args.renameOnly) {
    if (args.askAge) {
      ageBox_.set_name("forum-age-box");
      ageBox_.signal_toggled().connect([this] { model_->setAgeConfirmed(ageBox_.get_active()); });
      column_.pack_start(ageBox_, Gtk::PACK_SHRINK);
    }
    termsBox_.set_name("forum-terms-box");
    termsBox_.signal_toggled().connect(
        [this] { model_->setTermsAccepted(termsBox_.get_active()); });
    column_.pack_start(termsBox_, Gtk::PACK_SHRINK);
  }
  // Both boxes are members and exist even when they were not packed, so the loop needs no mode
  // check. Wrapping keeps their long sentences from forcing the page wide.
  for (Gtk::CheckButton* box : {&ageBox_, &termsBox_}) {
    if (auto* label = dynamic_cast<Gtk::Label*>(box->get_child()))
      label->set_line_wrap(true);
  }
  const std::string submitText =
      args.renameOnly ? "Save Forum Name" : "Accept and Continue to Forums";
  submit_.setLabel(submitText);
  submit_.set_name("forum-policy-submit");
  ui::setAccessibleName(submit_, submitText);
  ui::setWidgetCss(submit_, "background-image: none; background-color: #008080;");
  submit_.signal_clicked().connect([this] { model_->submit(); });
  column_.pack_start(submit_, Gtk::PACK_SHRINK);
  bounded_.add(column_);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The scroller never scrolls sideways, so it would take over the minimum width of its content.
  // Narrowable reports a minimum of 0 and lets the page shrink below that.
  narrowable_.add(bounded_);
  scroller_.add(narrowable_);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  show_all();

  // track_obj ties the handler to this widget: once the screen is destroyed the connection is
  // dropped, and the lambda cannot run on a dead this.
  model_->signalChanged().connect(sigc::track_obj([this] { render(); }, *this));
  model_->signalNameSet().connect(sigc::track_obj(
      [this](const std::string& name) {
        settingName_ = true;
        name_.set_text(name);
        settingName_ = false;
      },
      *this));
  // The page is replaced from the main loop, not from inside the model's own signal.
  model_->signalDone().connect(sigc::track_obj(
      [this](ForumPolicyModel::Outcome outcome) {
        // The idle call is tracked too, so it is dropped if the screen goes away before the loop
        // gets to it.
        Glib::signal_idle().connect_once(
            sigc::track_obj([this, outcome] { finished(outcome); }, *this));
      },
      *this));
  // The navigator shows every widget of a page it pushes: what render hides is hidden again.
  signal_map().connect(sigc::track_obj([this] { render(); }, *this));
  // Needed after show_all, which made the note, the error label and the prefix button visible
  // whatever the state says.
  render();
  // Comes after the connections so that a lookup answering at once finds its handlers in place.
  model_->start();
}

void ForumPolicyScreen::buildNameField() {
  const bool renameOnly = model_->args().renameOnly;
  Gtk::Label& heading = styledLabel("Your forum name", "font-size: 16px; font-weight: bold;");
  column_.pack_start(heading, Gtk::PACK_SHRINK);
  column_.pack_start(
      styledLabel(renameOnly ? "You can change your forum name until your first post or comment. "
                               "After that it is locked."
                             : "Shown with your posts and comments. Use your email prefix or "
                               "choose any other name that is not already taken. You can change "
                               "it until your first post or comment; after that it is locked.",
                  "font-size: 13px; color: " + ui::palette::kTextGrey.css() + ";"),
      Gtk::PACK_SHRINK);
  auto* field = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  name_.set_name("forum-name");
  name_.set_placeholder_text("e.g. MethylMaven");
  // Leaves room beyond the 30 units of the name rule, as an e-mail prefix is accepted at any
  // length. The rule itself is applied by the model on submission.
  name_.set_max_length(64);
  // Set before signal_changed is connected, so the initial name does not come back through
  // setName.
  name_.set_text(model_->state().name);
  ui::linkLabel(heading, name_);
  // A set_text from signalNameSet fires this handler too. Without the flag, setName would clear
  // prefilledFromChat and the note about the chat name would not appear.
  name_.signal_changed().connect([this] {
    if (!settingName_)
      model_->setName(name_.get_text());
  });
  // Enter has to ask canSubmit itself, because the entry stays usable while the button is greyed
  // out for unticked boxes.
  name_.signal_activate().connect([this] {
    if (model_->canSubmit())
      model_->submit();
  });
  field->pack_start(name_, Gtk::PACK_SHRINK);
  prefilledNote_.set_text("Filled in from your chat username. You can change it.");
  prefilledNote_.set_xalign(0);
  ui::setWidgetCss(prefilledNote_, "font-size: 12px; color: #00695C;");
  field->pack_start(prefilledNote_, Gtk::PACK_SHRINK);
  nameError_.set_xalign(0);
  nameError_.set_line_wrap(true);
  nameError_.set_lines(3);
  nameError_.set_ellipsize(Pango::ELLIPSIZE_END);
  nameError_.set_name("forum-name-error");
  ui::setWidgetCss(nameError_, "font-size: 12px; color: #D32F2F;");
  field->pack_start(nameError_, Gtk::PACK_SHRINK);
  column_.pack_start(*field, Gtk::PACK_SHRINK);
  usePrefix_.set_relief(Gtk::RELIEF_NONE);
  usePrefix_.set_halign(Gtk::ALIGN_START);
  usePrefix_.set_name("forum-use-prefix");
  usePrefix_.signal_clicked().connect([this] { model_->useEmailPrefix(); });
  column_.pack_start(usePrefix_, Gtk::PACK_SHRINK);
}

// Derives everything from the state and writes nothing to the model, so it can be repeated freely.
// It does not set the entry's text, so a redraw while the user types leaves the cursor alone.
void ForumPolicyScreen::render() {
  const ForumPolicyState& state = model_->state();
  submit_.setBusy(state.isSubmitting);
  submit_.set_sensitive(model_->canSubmit());
  name_.set_sensitive(!state.isSubmitting);
  ageBox_.set_sensitive(!state.isSubmitting);
  termsBox_.set_sensitive(!state.isSubmitting);
  prefilledNote_.set_visible(state.prefilledFromChat);
  // Read before the label changes: the message is announced when the label goes from hidden to
  // shown, not at each render. submitTask clears the error before it saves, so a retry that fails
  // to save is announced afresh.
  const bool hadError = nameError_.get_visible();
  nameError_.set_text(state.nameError.value_or(""));
  nameError_.set_visible(state.nameError.has_value());
  if (state.nameError && !hadError)
    ui::markAsNotification(nameError_, *state.nameError);
  if (model_->offersEmailPrefix()) {
    const std::string text = "Use my email prefix: " + *state.emailPrefix;
    usePrefix_.set_label(text);
    ui::setAccessibleName(usePrefix_, text);
    usePrefix_.set_visible(true);
    usePrefix_.set_sensitive(!state.isSubmitting);
  } else {
    usePrefix_.set_visible(false);
  }
}

void ForumPolicyScreen::finished(ForumPolicyModel::Outcome outcome) {
  ui::Navigator* navigator = ui::Navigator::of(*this);
  if (navigator == nullptr)
    return;
  if (outcome == ForumPolicyModel::Outcome::renamed) {
    navigator->pop(std::any(true));
    return;
  }
  if (!forumsHome_)
    return;
  // This screen is gone after the pop: nothing of it is touched afterwards.
  Gtk::Widget* next = forumsHome_();
  // forumsHome_ has to run before this line, since the pop destroys the function along with the
  // screen. navigator and next are plain locals and can still be used.
  navigator->pop();
  if (next != nullptr)
    navigator->push(*next);
}

}  // namespace ov
