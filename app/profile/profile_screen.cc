/*
 * Draws the profile screen from ProfileModel's state and turns presses into model commands. Each
 * changed signal leads to render(), which compares a short string, the "shape", with the one last
 * drawn and rebuilds only when it differs: buildContent() for the whole column, renderSecurity()
 * for the two-factor part inside it. The split lets a step of the two-factor set-up redraw its own
 * section and leave the rest standing. Nothing is drawn and the model is not started until the
 * localized texts have arrived. Messages from the model go to the snackbar host around the screen.
 */
#include "app/profile/profile_screen.h"

#include <gtkmm/separator.h>

#include "app/l10n/app_language.h"
#include "app/l10n/language_menu_button.h"
#include "app/l10n/localization_scope.h"
#include "app/profile/profile_page_layout.h"
#include "app/profile/titled_value.h"
#include "app/widgets/styled_label.h"
#include "ui/accessible.h"
#include "ui/card.h"
#include "ui/confirm_dialog.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/loading_picture.h"
#include "ui/navigator.h"
#include "ui/palette.h"
#include "ui/qr_code.h"
#include "ui/snackbar_host.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

constexpr int kQrSide = 180;

Gtk::Widget& card(Gtk::Widget& content) {
  return *Gtk::make_managed<ui::Card>(content, ui::CardStyle{.radius = 12});
}

// A card that opens something: icon, title over a subtitle, chevron; one button for the keyboard.
Gtk::Button& linkCard(const std::string& icon, const std::string& title,
                      const std::string& subtitle, std::function<void()> onPressed,
                      ui::Rgba iconColour = ui::palette::kTeal) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  row->pack_start(*Gtk::make_managed<ui::Icon>(icon, 28, iconColour), Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->pack_start(styledLabel(title, "font-weight: bold; font-size: 16px;"), Gtk::PACK_SHRINK);
  texts->pack_start(styledLabel(subtitle, "color: #546E7A;"), Gtk::PACK_SHRINK);
  row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  row->pack_start(*Gtk::make_managed<ui::Icon>("chevron_right", 24, ui::palette::kGrey),
                  Gtk::PACK_SHRINK);
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  // The button adds no inset of its own, so this card is as wide as the cards above it.
  ui::setWidgetCss(*button, "padding: 0; border-width: 0;");
  button->add(card(*row));
  // The button's content is an icon and two labels, not a text of its own, so a screen reader is
  // given both as one name.
  ui::setAccessibleName(*button, title + ", " + subtitle);
  button->signal_clicked().connect(std::move(onPressed));
  return *button;
}

// The secret in groups of four, as authenticator apps show it: a 32-letter code is wider than a
// narrow window, and the groups wrap where the code would not.
std::string groupedSecret(const std::string& secret) {
  std::string grouped;
  // For ten letters i is 0, 4 and 8, and ABCDEFGHIJ becomes "ABCD EFGH IJ": substr stops at the
  // end, so a short last group needs no case of its own. An empty secret gives an empty string.
  for (std::size_t i = 0; i < secret.size(); i += 4)
    grouped += (i == 0 ? "" : " ") + secret.substr(i, 4);
  return grouped;
}

// Whether the button can be pressed is settled when it is built; a change shows only when its
// section is built again.
Gtk::Button& iconButton(const std::string& icon, const std::string& name,
                        std::function<void()> onPressed, bool enabled) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->add(*Gtk::make_managed<ui::Icon>(icon, 20, ui::palette::kTeal));
  ui::nameIconControl(*button, name);
  button->set_sensitive(enabled);
  button->signal_clicked().connect(std::move(onPressed));
  return *button;
}

}  // namespace

ProfileScreen::ProfileScreen(ProfileModel::Dependencies dependencies, ProfileRoutes routes)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      routes_(std::move(routes)),
      model_(std::make_unique<ProfileModel>(std::move(dependencies))) {
  set_name("profile-screen");
  appBar_.setBackground(ui::palette::kWhite);
  appBar_.setCenteredTitle(true);
  ui::setWidgetCss(appBar_.titleLabel(), "font-weight: bold;");
  pack_start(appBar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  layOutProfilePage(body_, scroller_, bounded_, column_, 24);
  // Has to come before the page is chosen: a Gtk::Stack switches only to a child that is itself
  // visible.
  show_all();
  body_.set_visible_child("loading");

  // track_obj ties each connection to this widget, so a signal that outlives the screen, such as
  // the language one below, does not call into a destroyed object. The model's signals are
  // connected before start(), so no change or message is missed.
  model_->signal_changed().connect(sigc::track_obj([this] { render(); }, *this));
  model_->signal_message().connect(
      sigc::track_obj([this](const ProfileMessage& message) { show(message); }, *this));
  AppLanguage::chosen().signal_changed().connect(
      sigc::track_obj([this] { renderLanguage(); }, *this));
  LocalizationScope::watch(*this, [this](const AppLocalizations& texts) {
    // Read before texts_ is set: it tells the first delivery of texts from a later change of
    // language, which must not start the model again.
    const bool first = texts_ == nullptr;
    texts_ = &texts;
    appBar_.setTitle(texts.profTitle());
    // The shapes say nothing about the language. Left as they were, they would match the unchanged
    // state and the old words would stay on the screen.
    contentShape_.clear();
    securityShape_.clear();
    render();
    // Comes last, when texts_ is set: render() and show() both return early without it, and a
    // message sent before then would be lost.
    if (first)
      model_->start();
  });
}

void ProfileScreen::push(Gtk::Widget* page) {
  if (page == nullptr)
    return;
  if (ui::Navigator* navigator = ui::Navigator::of(*this))
    navigator->push(*page);
}

// Shows the loading page until the e-mail request has ended, well or badly, then brings the column
// up to date. The security section comes after buildContent(), which resets its shape, and the
// page is switched last, when it is filled.
void ProfileScreen::render() {
  if (texts_ == nullptr)
    return;
  const ProfileModel::State& state = model_->state();
  if (state.loadingEmail) {
    body_.set_visible_child("loading");
    return;
  }
  // Holds what buildContent() draws from the state. For an e-mail E, a tester and version 1.2 it
  // is "Ec1.2"; a press on the version line makes it "Ecb1.2" and so rebuilds the column. "\x01"
  // keeps an unknown e-mail apart from an empty one, which is drawn differently. A value newly
  // used in buildContent() and able to change later has to be added here.
  const std::string shape = state.email.value_or("\x01") + (state.showsChatProfile ? "c" : "") +
                            (state.showBuildNumber ? "b" : "") + state.versionName.value_or("");
  if (shape != contentShape_) {
    contentShape_ = shape;
    buildContent();
  }
  renderSecurity();
  body_.set_visible_child("content");
}

// Empties the column and builds it again from top to bottom. The security box and the language
// label are members that go from the old cards into the new ones; the other widgets are made anew
// each time.
void ProfileScreen::buildContent() {
  const AppLocalizations& t = *texts_;
  const ProfileModel::State& state = model_->state();
  // The loop walks a list of its own that get_children() returned, so taking children out does not
  // disturb it.
  for (Gtk::Widget* child : column_.get_children()) {
    if (child == &security_) {
      column_.remove(*child);
    } else if (child->get_parent() == &column_) {
      ui::discardChild(column_, *child);
    }
  }
  // A GTK widget has one parent at a time, so the box must leave the old card before it can be
  // packed into the new one.
  if (security_.get_parent() != nullptr)
    security_.get_parent()->remove(security_);
  // Nothing may use the old entry from here on. The emptied shape makes the renderSecurity() call
  // that follows in render() build the section again, and the entry with it if a set-up is open.
  codeEntry_ = nullptr;
  securityShape_.clear();

  auto* avatar = Gtk::make_managed<ui::Icon>("person", 54, ui::palette::kTeal);
  auto* avatarBox = Gtk::make_managed<Gtk::Box>();
  avatarBox->set_size_request(90, 90);
  avatarBox->set_halign(Gtk::ALIGN_CENTER);
  // The radius is half of the 90-pixel side, which turns the square into a circle.
  ui::setWidgetCss(*avatarBox, "background-color: #E0F2F1; border-radius: 45px;");
  avatarBox->set_center_widget(*avatar);
  column_.pack_start(*avatarBox, Gtk::PACK_SHRINK);

  // The account card.
  auto* account = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  account->pack_start(styledLabel(t.profAppAccount(), "font-weight: bold; font-size: 18px;"),
                      Gtk::PACK_SHRINK);
  auto* emailRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  emailRow->pack_start(*Gtk::make_managed<ui::Icon>("email", 22, ui::palette::kTeal),
                       Gtk::PACK_SHRINK);
  // Only an unset e-mail is replaced by the "unknown" text; an empty one is shown empty.
  Gtk::Label& email = styledLabel(state.email.value_or(t.profUnknown()), "font-size: 15px;");
  email.set_selectable(true);
  email.set_name("profile-email");
  emailRow->pack_start(
      titledValue(styledLabel(t.profEmail(), "color: #546E7A; font-size: 12px;"), email),
      Gtk::PACK_EXPAND_WIDGET);
  // Enabled on the same condition that copyEmail() tests, so a press that would do nothing is not
  // offered.
  emailRow->pack_start(iconButton(
                           "content_copy", t.profCopyEmail(), [this] { model_->copyEmail(); },
                           state.email && !state.email->empty()),
                       Gtk::PACK_SHRINK);
  account->pack_start(*emailRow, Gtk::PACK_SHRINK);
  column_.pack_start(card(*account), Gtk::PACK_SHRINK);

  // The security card; its section is drawn by renderSecurity().
  auto* securityCard = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  securityCard->pack_start(styledLabel(t.profSecurity(), "font-weight: bold; font-size: 18px;"),
                           Gtk::PACK_SHRINK);
  securityCard->pack_start(styledLabel(t.profTwoFactorHeading(), "font-weight: bold;"),
                           Gtk::PACK_SHRINK);
  securityCard->pack_start(security_, Gtk::PACK_SHRINK);
  column_.pack_start(card(*securityCard), Gtk::PACK_SHRINK);

  // The language card.
  auto* language = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  language->pack_start(*Gtk::make_managed<ui::Icon>("language", 28, ui::palette::kTeal),
                       Gtk::PACK_SHRINK);
  auto* languageTexts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  languageTexts->pack_start(
      styledLabel(t.languageSettingTitle(), "font-weight: bold; font-size: 16px;"),
      Gtk::PACK_SHRINK);
  // Like the security box, this label is a member and has to be freed from its old parent before
  // it is packed again.
  if (languageChoice_.get_parent() != nullptr)
    languageChoice_.get_parent()->remove(languageChoice_);
  languageChoice_.set_xalign(0);
  ui::setWidgetCss(languageChoice_, "color: #546E7A;");
  languageTexts->pack_start(languageChoice_, Gtk::PACK_SHRINK);
  language->pack_start(*languageTexts, Gtk::PACK_EXPAND_WIDGET);
  auto* menu = Gtk::make_managed<LanguageMenuButton>();
  menu->set_valign(Gtk::ALIGN_CENTER);
  language->pack_start(*menu, Gtk::PACK_SHRINK);
  column_.pack_start(card(*language), Gtk::PACK_SHRINK);
  // The language signal fires only on a change, so the label gets its first text here, and after a
  // rebuild the text in the new language.
  renderLanguage();

  // The factory runs at the press and not while the column is built, so each press makes a new
  // page; a route left empty makes the press do nothing. The notifications card below works the
  // same way.
  if (state.showsChatProfile) {
    column_.pack_start(linkCard("person_outline", t.profChatProfile(), t.profChatProfileSub(),
                                [this] {
                                  if (routes_.chatProfile)
                                    push(routes_.chatProfile());
                                }),
                       Gtk::PACK_SHRINK);
  }
  column_.pack_start(linkCard("notifications", t.profNotifications(), t.profNotificationsSub(),
                              [this] {
                                if (routes_.notifications)
                                  push(routes_.notifications());
                              }),
                     Gtk::PACK_SHRINK);
  // Unlike turning two-factor off, a press here acts at once, with no question asked.
  column_.pack_start(linkCard(
                         "logout", t.profSignOut(), t.profSignOutSub(),
                         [this] { model_->signOut(); }, ui::palette::kRed),
                     Gtk::PACK_SHRINK);

  if (state.versionName) {
    // The build number needs both the switch and a known value. With version 1.2 and build 34 the
    // line starts with 1.2 alone, shows both after one press and goes back after the next.
    const std::string text = state.showBuildNumber && state.buildNumber
                                 ? t.profVersionBuild(*state.versionName, *state.buildNumber)
                                 : t.profVersion(*state.versionName);
    auto* version = Gtk::make_managed<Gtk::Button>(text);
    version->set_relief(Gtk::RELIEF_NONE);
    version->set_halign(Gtk::ALIGN_CENTER);
    version->set_name("profile-version");
    ui::setWidgetCss(*version, "color: " + ui::palette::kTextGrey.css() + "; font-size: 12px;");
    // The press changes the content's shape, so buildContent() discards this very button while its
    // handler is still running. Nothing in the handler may touch the button after the call.
    version->signal_clicked().connect([this] { model_->toggleVersionDisplay(); });
    column_.pack_start(*version, Gtk::PACK_SHRINK);
  }
  // The constructor's show_all() reached only the widgets that existed then; those built here
  // would otherwise stay hidden.
  column_.show_all();
}

// No choice means the device's language. A chosen code without a known name is shown as the code
// itself, so the line is not left blank.
void ProfileScreen::renderLanguage() {
  if (texts_ == nullptr)
    return;
  const std::optional<std::string>& chosen = AppLanguage::chosen().value();
  languageChoice_.set_text(!chosen ? texts_->languageDevice()
                                   : AppLanguage::nameOf(*chosen).value_or(*chosen));
}

// Redraws the two-factor section when its shape has changed: the set-up form while one is open,
// otherwise the status with its button.
void ProfileScreen::renderSecurity() {
  const ProfileModel::State& state = model_->state();
  // Examples: "sp-|" while a secret is requested, "s--U|S" once URI U and secret S are there,
  // "--e|" when two-factor is on and nothing is pending. The typed code is left out on purpose: a
  // change that leaves the rest alone must not rebuild the field under the user's hands.
  const std::string shape = std::string(state.settingUp ? "s" : "-") +
                            (state.processing ? "p" : "-") + (state.mfaEnabled ? "e" : "-") +
                            state.setupUri.value_or("") + "|" + state.secret.value_or("");
  // Same shape: the entry stays, and with it the typed text, the cursor and the focus.
  if (shape == securityShape_) {
    if (codeEntry_ != nullptr)
      codeEntry_->set_sensitive(!state.processing);
    return;
  }
  securityShape_ = shape;
  // Cleared before the children go, so it does not point at a discarded entry; setupSection() sets
  // it again if it draws the field.
  codeEntry_ = nullptr;
  for (Gtk::Widget* child : security_.get_children())
    ui::discardChild(security_, *child);
  security_.pack_start(state.settingUp ? setupSection() : statusSection(), Gtk::PACK_SHRINK);
  security_.show_all();
  // Comes after show_all(), as a hidden entry cannot take the focus. After a rejected code the
  // form is drawn anew, and this puts the user back in the field to correct it.
  if (codeEntry_ != nullptr && !state.processing)
    codeEntry_->grab_focus();
}

Gtk::Widget& ProfileScreen::statusSection() {
  const AppLocalizations& t = *texts_;
  const ProfileModel::State& state = model_->state();
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  Gtk::Label& status = styledLabel(state.mfaEnabled ? t.profMfaOnStatus() : t.profMfaOffStatus());
  status.set_name("profile-mfa-status");
  box->pack_start(status, Gtk::PACK_SHRINK);
  // Processing is tested first, so while a request runs the button says so, whether two-factor is
  // on or off.
  const std::string text = state.processing   ? t.profProcessing()
                           : state.mfaEnabled ? t.profDisableMfa()
                                              : t.profEnableMfa();
  auto* button = Gtk::make_managed<Gtk::Button>(text);
  button->set_halign(Gtk::ALIGN_START);
  // "Multi-Faktor-Authentifizierung aktivieren" is wider than a narrow window.
  if (auto* label = dynamic_cast<Gtk::Label*>(button->get_child())) {
    label->set_line_wrap(true);
    label->set_line_wrap_mode(Pango::WRAP_WORD);
    label->set_justify(Gtk::JUSTIFY_CENTER);
  }
  button->set_sensitive(!state.processing);
  ui::setWidgetCss(*button, state.mfaEnabled
                                ? "color: #D32F2F;"
                                : "background: #008080; color: white; font-weight: bold;");
  // Copied, so that the press does what the button said when it was drawn.
  const bool enabled = state.mfaEnabled;
  // Turning two-factor off goes through a question first; turning it on starts at once, since the
  // user can still cancel the set-up.
  button->signal_clicked().connect([this, enabled] {
    if (enabled)
      scope_.spawn(confirmDisable());
    else
      model_->enableMfa();
  });
  box->pack_start(*button, Gtk::PACK_SHRINK);
  return *box;
}

// The set-up form: QR code, secret, tips, code field and actions. The URI and the secret are
// tested separately, and each part is left out when its value is missing.
Gtk::Widget& ProfileScreen::setupSection() {
  const AppLocalizations& t = *texts_;
  const ProfileModel::State& state = model_->state();
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  // While a request runs, the loading picture is all there is. codeEntry_ stays null, which keeps
  // renderSecurity() from asking for the focus.
  if (state.processing) {
    auto* loading = ui::buildLoadingIndicator();
    loading->set_halign(Gtk::ALIGN_CENTER);
    box->pack_start(*loading, Gtk::PACK_SHRINK);
    return *box;
  }
  if (state.setupUri) {
    box->pack_start(styledLabel(t.profScanQr(), "font-weight: bold;"), Gtk::PACK_SHRINK);
    auto* qr = Gtk::make_managed<ui::QrCode>(*state.setupUri, kQrSide, t.profScanQr());
    qr->set_name("profile-qr");
    box->pack_start(*qr, Gtk::PACK_SHRINK);
    auto* open = Gtk::make_managed<Gtk::Button>();
    auto* openRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    openRow->pack_start(*Gtk::make_managed<ui::Icon>("open_in_new", 18, ui::palette::kTeal),
                        Gtk::PACK_SHRINK);
    openRow->pack_start(styledLabel(t.profAddOnThisPhone(), "color: #008080;"), Gtk::PACK_SHRINK);
    open->add(*openRow);
    open->set_relief(Gtk::RELIEF_NONE);
    open->set_halign(Gtk::ALIGN_CENTER);
    // The content is a box with an icon and a label, so the button has to be given its name
    // explicitly.
    ui::setAccessibleName(*open, t.profAddOnThisPhone());
    open->signal_clicked().connect([this] { model_->openInAuthenticator(); });
    box->pack_start(*open, Gtk::PACK_SHRINK);
  }
  if (state.secret) {
    box->pack_start(styledLabel(t.profSecretCode(), "font-weight: bold;"), Gtk::PACK_SHRINK);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    // The spaces are for reading only. Text selected by hand includes them, while the copy button
    // takes the plain secret from the model.
    Gtk::Label& secret =
        styledLabel(groupedSecret(*state.secret), "font-family: monospace; font-size: 15px;");
    secret.set_selectable(true);
    secret.set_name("profile-secret");
    row->pack_start(secret, Gtk::PACK_EXPAND_WIDGET);
    row->pack_start(iconButton(
                        "content_copy", t.profCopySecret(), [this] { model_->copySecret(); },
                        !state.secret->empty()),
                    Gtk::PACK_SHRINK);
    box->pack_start(*row, Gtk::PACK_SHRINK);
  }
  auto* tips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  tips->pack_start(styledLabel(t.profTips(), "font-weight: bold;"), Gtk::PACK_SHRINK);
  for (const std::string& tip : {t.profTip1(), t.profTip2(), t.profTip3(), t.profTip4()})
    tips->pack_start(styledLabel("\u2022  " + tip), Gtk::PACK_SHRINK);
  box->pack_start(*Gtk::make_managed<ui::Card>(
                      *tips, ui::CardStyle{.background = ui::palette::kGreyLight, .radius = 8}),
                  Gtk::PACK_SHRINK);
  box->pack_start(styledLabel(t.profEnterCodePrompt()), Gtk::PACK_SHRINK);

  auto* codeRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* codeBox = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  Gtk::Label& codeLabel = styledLabel(t.profVerificationCode(), "font-size: 12px; color: #546E7A;");
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_name("profile-code");
  // Only a hint for on-screen keyboards: letters can still be typed or pasted.
  entry->set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  // Brings the typed code back after a redraw, for example after a rejected attempt. It is set
  // before signal_changed is connected, so filling the field does not call setCode().
  entry->set_text(state.code);
  entry->set_sensitive(!state.processing);
  ui::linkLabel(codeLabel, *entry);
  entry->signal_changed().connect([this, entry] { model_->setCode(entry->get_text()); });
  // Enter does the same as the button below; verify() itself turns away an empty code or a second
  // request.
  entry->signal_activate().connect([this] { model_->verify(); });
  // Borrowed, not owned: good until the section is drawn again, when renderSecurity() clears it.
  codeEntry_ = entry;
  codeBox->pack_start(codeLabel, Gtk::PACK_SHRINK);
  codeBox->pack_start(*entry, Gtk::PACK_SHRINK);
  codeRow->pack_start(*codeBox, Gtk::PACK_EXPAND_WIDGET);
  auto* verify = Gtk::make_managed<Gtk::Button>(t.profVerify());
  verify->set_valign(Gtk::ALIGN_END);
  verify->set_sensitive(!state.processing);
  ui::setWidgetCss(*verify, "background: #008080; color: white; font-weight: bold;");
  verify->signal_clicked().connect([this] { model_->verify(); });
  codeRow->pack_start(*verify, Gtk::PACK_SHRINK);
  box->pack_start(*codeRow, Gtk::PACK_SHRINK);

  // Side by side where they fit, else one under the other.
  auto* actions = Gtk::make_managed<ui::WrapBox>(12, 4);
  auto* cancel = Gtk::make_managed<Gtk::Button>(t.profCancel());
  cancel->set_relief(Gtk::RELIEF_NONE);
  cancel->set_sensitive(!state.processing);
  // Closes the form without a request. The pending set-up is kept, so enabling again shows the
  // same QR code.
  cancel->signal_clicked().connect([this] { model_->cancelSetup(); });
  auto* startOver = Gtk::make_managed<Gtk::Button>(t.profStartOver());
  startOver->set_relief(Gtk::RELIEF_NONE);
  startOver->set_sensitive(!state.processing);
  // Asks for a new secret even though a pending one could be resumed.
  startOver->signal_clicked().connect([this] { model_->startOver(); });
  actions->add(*cancel);
  actions->add(*startOver);
  box->pack_start(*actions, Gtk::PACK_SHRINK);
  return *box;
}

// Only the set-up and disable errors put the message's detail into their text; for the other
// notices it is ignored.
std::string ProfileScreen::messageText(const ProfileMessage& message) const {
  const AppLocalizations& t = *texts_;
  // Without a default branch, a compiler that checks enum switches can warn when a new notice has
  // no text. The empty return after it covers a value outside the enum.
  switch (message.notice) {
    case ProfileNotice::emailCopied:
      return t.profEmailCopied();
    case ProfileNotice::secretCopied:
      return t.profSecretCopied();
    case ProfileNotice::enterCode:
      return t.profEnterCode();
    case ProfileNotice::mfaEnabled:
      return t.profMfaEnabled();
    case ProfileNotice::mfaDisabled:
      return t.profMfaDisabled();
    case ProfileNotice::networkError:
      return t.profNetworkError();
    case ProfileNotice::codeMismatch:
      return t.profCodeMismatch();
    case ProfileNotice::verifyUnexpected:
      return t.profVerifyUnexpected();
    case ProfileNotice::setupError:
      return t.profMfaSetupError(message.detail);
    case ProfileNotice::setupUnexpected:
      return t.profMfaSetupUnexpected();
    case ProfileNotice::disableError:
      return t.profMfaDisableError(message.detail);
    case ProfileNotice::disableUnexpected:
      return t.profMfaDisableUnexpected();
    case ProfileNotice::noAuthenticator:
      return t.profNoAuthenticator();
  }
  return {};
}

// Asks first and turns two-factor off only on a clear yes. The texts are read before the wait and
// not after it, since the language may change while the dialog is open.
async::Task<void> ProfileScreen::confirmDisable() {
  const AppLocalizations& t = *texts_;
  auto asking = ui::askToConfirm(*this, {.title = t.profDisableMfaQuestion(),
                                         .text = t.profDisableMfaWarning(),
                                         .cancelLabel = t.profCancel(),
                                         .confirmLabel = t.profDisableMfaConfirm(),
                                         .name = "disable-mfa-dialog"});
  const std::optional<bool> answer = co_await asking;
  // No answer counts as no. disable() checks again whether a request is running, as the state may
  // have moved on in the meantime.
  if (answer.value_or(false))
    model_->disable();
}

// How long a message stays is the model's choice: 10 seconds for a rejected code or a network
// error during verification, otherwise the default of 4. Without a snackbar host around the screen
// the message is dropped.
void ProfileScreen::show(const ProfileMessage& message) {
  if (texts_ == nullptr)
    return;
  if (ui::SnackbarHost* host = ui::SnackbarHost::of(*this))
    host->show(ui::Snackbar{.text = messageText(message), .duration = message.duration});
}

}  // namespace ov
