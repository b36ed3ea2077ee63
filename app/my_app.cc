/*
 * Builds the root widget of the application: a blocked version gate gets a lone update screen,
 * otherwise an Authenticator receives two builders, one for the sign-in pages and one for the home
 * screen. signInScreen assembles the page and asks stepArea for the form of the current step; the
 * step buttons there change the AuthenticatorState and leave the widgets alone. The home builder
 * links screens through route callbacks that refer to AppServices, so the services must outlive
 * the widget tree. Window width reaches the current form through formBox_ and formWidth_, and a
 * sign-out clears per-user state in the services.
 */
#include "app/my_app.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include "app/almanix/almanix_screen.h"
#include "app/authenticator/authenticator.h"
#include "app/authenticator/confirm_account_form.h"
#include "app/authenticator/confirm_reset_password_form.h"
#include "app/authenticator/custom_sign_in_form.h"
#include "app/authenticator/fallback_sign_in_form.h"
#include "app/authenticator/form_width_box.h"
#include "app/authenticator/new_password_form.h"
#include "app/authenticator/reset_password_form.h"
#include "app/authenticator/rounded_picture.h"
#include "app/authenticator/sign_up_form.h"
#include "app/forums/forums_routes.h"
#include "app/forums/services/forums_context.h"
#include "app/genome_explorer/genome_links.h"
#include "app/genome_list/accounts_screen.h"
#include "app/group_chat/group_chat_context.h"
#include "app/group_chat/group_chat_routes.h"
#include "app/home/home_cloud.h"
#include "app/home/home_screen.h"
#include "app/hub/account_details_routes.h"
#include "app/hub/account_details_screen.h"
#include "app/l10n/language_menu_button.h"
#include "app/l10n/localization_scope.h"
#include "app/moderation/moderation_routes.h"
#include "app/profile/profile_context.h"
#include "app/profile/profile_routes.h"
#include "app/services/app_services.h"
#include "app/startup/force_update_screen.h"
#include "app/startup/version_display.h"
#include "app/twin_chat/report_chat_setup.h"
#include "app/twin_chat/rura_riva_screen.h"
#include "app/upload/upload_launcher.h"
#include "app/watch_link/watch_link_route.h"
#include "cloud/api/cloud_client.h"
#include "platform/async/task_scope.h"
#include "platform/log/log.h"
#include "ui/css.h"
#include "ui/shell.h"
#include "ui/toolkit.h"
#include "ui/wrapped_label.h"

namespace ov {

namespace {

// The hub's report chat entries: the tile, the jump and each report's ask action.
HubRoutes hubRoutes(ReportChatSetup& chat) {
  // The callbacks hold chat by reference, so the setup has to outlive the returned routes.
  // Designated initializers must keep the declaration order of HubRoutes.
  return HubRoutes{
      .reportChatConfigured = [&chat] { return chat.configured(); },
      .loadReportChatStatus = [&chat]() -> async::Task<void> {
        // The load task is a local of the coroutine, so it stays alive in the frame while this
        // callback is suspended on it.
        auto loading = chat.beta().load();
        co_await loading;
      },
      .reportChat = [&chat](const std::string& custID, const ReportScreens& reportScreens,
                            const std::optional<std::string>& panel) -> Gtk::Widget* {
        return Gtk::make_managed<RuraRivaScreen>(chat.context(), custID, reportScreens, panel);
      },
      .genomeExplorer = {}};
}

// The home screen, with the genome list and hub it opens.
Gtk::Widget* homeScreen(AppServices& services) {
  // These entries are matched by position, so a new one must go where HomeRoutes expects it; the
  // routes further down are assigned by name. The lambdas outlive this function, which works
  // because services refers to the caller's object and not to a local.
  HomeRoutes routes{
      [&services](bool showPathwayHint, bool showChatHint) -> Gtk::Widget* {
        return Gtk::make_managed<AccountsScreen>(
            showPathwayHint, showChatHint, std::make_unique<CloudGenomeListBackend>(services.cloud),
            services.clock,
            [&services](const HubArguments& arguments) {
              return Gtk::make_managed<AccountDetailsScreen>(arguments, services,
                                                             hubRoutes(services.reportChat));
            },
            AccountsScreen::UploadHooks{
                [&uploads = services.uploads](Gtk::Widget& anchor) { uploads.showOptions(anchor); },
                [&uploads = services.uploads](std::set<std::string> hidden) -> Gtk::Widget* {
                  return uploads.pendingCard(std::move(hidden));
                }});
      },
      [&services](const std::string& custID, const std::string& accountType,
                  const std::string& gender, const std::string& created, bool openPathway,
                  bool openChat) -> Gtk::Widget* {
        // Opens the same details screen as the list does, but from separate values packed into
        // HubArguments by position. openPathway and openChat are neighbouring booleans, so
        // swapping them would still compile.
        return Gtk::make_managed<AccountDetailsScreen>(
            HubArguments{custID, accountType, gender, created, openPathway, openChat}, services,
            hubRoutes(services.reportChat));
      },
      [&chat = services.reportChat] { return chat.configured(); },
      [&services]() -> Gtk::Widget* { return Gtk::make_managed<AlmanixScreen>(services.almanix); },
      &services.uploads,
      [&services] { return makeProfileScreen(services); },
      [&services] { return makeGarminWatchScreen(services, std::nullopt); }};
  routes.chatScreen = [&services] { return makeChatScreen(services); };
  routes.chatPolicyScreen = [&services](bool askAge) {
    return makeChatPolicyScreen(services, askAge);
  };
  // Asks the profiles at call time, so a declaration made after the home screen was built is seen.
  routes.hasAgeDeclaration = [&profiles = services.profile.chatProfiles] {
    return profiles.hasAgeDeclaration();
  };
  routes.moderationScreen = [&services] { return makeModerationDashboardScreen(services); };
  routes.forumsScreen = [&services] { return makeForumsHomeScreen(services, services.forums); };
  HomeDependencies dependencies = cloudHomeDependencies(services);
  // Assigned after cloudHomeDependencies has returned, so this check is the one the home screen
  // receives.
  dependencies.isCurrentUserAdmin = [&moderation = services.groupChat.moderation] {
    return moderation.isCurrentUserAdmin();
  };
  return Gtk::make_managed<HomeScreen>(std::move(dependencies), std::move(routes),
                                       &services.statusBanner);
}

using Text = const std::string& (AppLocalizations::*)() const;

// Takes a pointer to an AppLocalizations member function rather than a finished string, so the
// text can be read again when the language changes. The label starts empty and gets its text from
// the watch callback alone.
Gtk::Label* hint(Text text) {
  auto* label = Gtk::make_managed<ui::WrappedLabel>(Glib::ustring(), Pango::WRAP_WORD);
  LocalizationScope::watch(
      *label, [label, text](const AppLocalizations& l) { label->set_text((l.*text)()); });
  // xalign centres the text block inside the label, while justify centres the lines of a wrapped
  // text against each other; a hint of several lines needs both.
  label->set_xalign(0.5f);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  label->set_margin_start(16);
  label->set_margin_end(16);
  return label;
}

// Works like hint for a clickable text: the caption comes from the watch callback, and onClick is
// handed over to the clicked signal, so whatever it captures must live as long as the button.
Gtk::Button* textButton(Text text, std::function<void()> onClick) {
  Gtk::Button* button = flowTextButton();
  LocalizationScope::watch(
      *button, [button, text](const AppLocalizations& l) { setButtonText(*button, (l.*text)()); });
  button->signal_clicked().connect(std::move(onClick));
  return button;
}

}  // namespace

// Takes one of two paths. A blocked gate shows the update screen and returns early, leaving
// localization_ and authenticator_ null and no listener registered; callers of authenticator()
// must expect null then. Otherwise the language scope, the sign-in flow and the sign-out listener
// are set up in that order.
MyApp::MyApp(VersionGateResult versionGate, AppServices& services)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      services_(services),
      versionGate_(std::move(versionGate)) {
  ui::initToolkit();
  if (versionGate_.blocked) {
    auto* screen = Gtk::make_managed<ForceUpdateScreen>(versionGate_, services.launcher);
    auto* shell = Gtk::make_managed<ui::Shell>(*screen);
    pack_start(*shell, Gtk::PACK_EXPAND_WIDGET);
    show_all();
    return;
  }
  // Created before the authenticator, whose pages contain labels that register through
  // LocalizationScope::watch.
  localization_ =
      std::make_unique<LocalizationScope>(*this, systemPreferredLocales(), &services.languageStore);
  cloud::CloudClient& cloud = services.cloud;
  // Null stands for an unconfigured client. The policy then keeps its defaults, no sign-out
  // listener is added, and the flow is still built so that the pages can be shown.
  cloud::AuthClient* auth = cloud.isConfigured() ? &cloud.auth() : nullptr;
  PasswordPolicy policy;
  if (auth && cloud.config().auth)
    policy = passwordPolicyOf(cloud.config().auth->passwordPolicy);
  // The builders run later, when the flow wants a page. The first one uses this object, which also
  // holds the flow as a descendant widget; the second needs just the services.
  authenticator_ = Gtk::make_managed<Authenticator>(
      auth, std::move(policy), [this](Authenticator& flow) { return signInScreen(flow); },
      [&services] { return homeScreen(services); });
  ReportChatSetup& chat = services.reportChat;
  // The chat status, chat profiles, notification user, group keys and forum votes of one user are
  // never kept for the next.
  if (auth)
    signOutListener_ =
        auth->listen([&chat, &profile = services.profile, &groupChat = services.groupChat,
                      &forums = services.forums](cloud::AuthEvent event) {
          // Other authentication events pass without effect. The callback captures parts of the
          // services instead of this object, so nothing here depends on which page is showing.
          if (event == cloud::AuthEvent::signedOut) {
            chat.beta().clear();
            profile.chatProfiles.clear();
            profile.notifications.unregisterDevice();
            groupChat.signedOut();
            forums.signedOut();
          }
        });
  // Genome links of every report open the explorer on the application's services.
  GenomeLinks::provide(*this, &services.genomeLinks);
  auto* shell = Gtk::make_managed<ui::Shell>(*authenticator_);
  pack_start(*shell, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

// Undoes the two registrations that point outside this object. They have to go in the destructor
// body, because the child widgets are destroyed later, by the base class, when the members are
// already gone.
MyApp::~MyApp() {
  if (!versionGate_.blocked) {
    // Zero means that no listener was added, which is also the case without a configured client,
    // so auth() is not asked for then.
    if (signOutListener_ != 0)
      services_.cloud.auth().unlisten(signOutListener_);
  }
  // Without this, the form box would write null into formBox_ when it is destroyed after the
  // members of this object.
  followFormBox(nullptr);
}

// Makes formBox_ a GObject weak pointer to the given box, so it turns null by itself when that box
// is destroyed with its page. Null just stops the tracking.
void MyApp::followFormBox(FormWidthBox* box) {
  auto* location = reinterpret_cast<gpointer*>(&formBox_);
  // The old registration must go first. A new page can be built while the old one still exists,
  // and the old box would otherwise clear formBox_ on its way out although it already points to
  // the new box.
  if (formBox_)
    g_object_remove_weak_pointer(G_OBJECT(formBox_->gobj()), location);
  formBox_ = box;
  if (formBox_)
    g_object_add_weak_pointer(G_OBJECT(formBox_->gobj()), location);
}

// The width is passed to the form box before the base class lays out the children, so the form is
// placed with the new width in the same pass. It is also stored for boxes that are created later.
void MyApp::on_size_allocate(Gtk::Allocation& allocation) {
  formWidth_ = formWidthFor(allocation.get_width());
  if (formBox_) {
    formBox_->setWidth(formWidth_);
  }
  Gtk::Box::on_size_allocate(allocation);
}

// Builds a complete page for the step the flow is in at the time of the call. The returned widget
// is managed, so the container that takes it becomes its owner.
Gtk::Widget* MyApp::signInScreen(Authenticator& flow) {
  AuthenticatorState& state = flow.state();
  auto* page = Gtk::make_managed<Gtk::Overlay>();
  ui::addClasses(*page, {"ov-page"});
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // With horizontal scrolling off, the content's width request is passed on to the window; just
  // the height may exceed the visible area.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  column->set_halign(Gtk::ALIGN_CENTER);

  auto* name = Gtk::make_managed<Gtk::Label>("Orvanta");
  ui::setWidgetCss(*name, "font-size: 52px;");
  column->pack_start(*name, Gtk::PACK_SHRINK);
  auto* picture =
      Gtk::make_managed<RoundedPicture>(ui::assetPath("images/checkout_image.png"), 150, 150, 20);
  picture->set_margin_top(50);
  column->pack_start(*picture, Gtk::PACK_SHRINK);

  // From here on formBox_ is the box of this page, and size changes go to it instead of to the
  // previous one.
  followFormBox(Gtk::make_managed<FormWidthBox>());
  formBox_->set_name("sign-in-step-area");
  // The last known width is applied at once, since the new box has not been through
  // on_size_allocate; before the first allocation this is the initial 400.
  formBox_->setWidth(formWidth_);
  formBox_->set_margin_start(24);
  formBox_->set_margin_end(24);
  formBox_->set_margin_top(16);
  formBox_->set_margin_bottom(16);
  formBox_->pack_start(*stepArea(flow), Gtk::PACK_SHRINK);
  column->pack_start(*formBox_, Gtk::PACK_SHRINK);
  if (state.currentStep() == AuthStep::signIn) {
    auto* version = Gtk::make_managed<VersionDisplay>(versionGate_.version, versionGate_.build);
    version->set_margin_top(8);
    version->set_margin_bottom(16);
    column->pack_start(*version, Gtk::PACK_SHRINK);
  }
  scroller->add(*column);
  page->add(*scroller);

  // An overlay child instead of a part of the column, so the button keeps its corner while the
  // page scrolls.
  auto* language = Gtk::make_managed<LanguageMenuButton>();
  language->set_name("language-menu");
  language->set_halign(Gtk::ALIGN_END);
  language->set_valign(Gtk::ALIGN_START);
  language->set_margin_top(4);
  language->set_margin_end(4);
  page->add_overlay(*language);
  page->show_all();
  return page;
}

// Chooses the form and the links around it from the current step, read once. A link calls
// changeStep on the state and does not alter this area, so showing the next step is up to the
// flow.
Gtk::Widget* MyApp::stepArea(Authenticator& flow) {
  AuthenticatorState& state = flow.state();
  auto* area = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  switch (state.currentStep()) {
    case AuthStep::signUp: {
      Gtk::Label* intro = hint(&AppLocalizations::authSignUpHint);
      intro->set_margin_bottom(16);
      area->pack_start(*intro, Gtk::PACK_SHRINK);
      area->pack_start(*Gtk::make_managed<SignUpForm>(flow), Gtk::PACK_SHRINK);
      // state is a reference to the flow's own object, so the lambda stays valid after this
      // function returns, as long as the flow lives.
      Gtk::Button* haveAccount = textButton(&AppLocalizations::authHaveAccountSignIn,
                                            [&state] { state.changeStep(AuthStep::signIn); });
      haveAccount->set_margin_top(16);
      area->pack_start(*haveAccount, Gtk::PACK_SHRINK);
      break;
    }
    case AuthStep::signIn: {
      area->pack_start(*Gtk::make_managed<CustomSignInForm>(flow), Gtk::PACK_SHRINK);
      Gtk::Button* signUp = textButton(&AppLocalizations::authSignUpLink,
                                       [&state] { state.changeStep(AuthStep::signUp); });
      signUp->set_name("sign-up-link");
      signUp->set_margin_top(16);
      area->pack_start(*signUp, Gtk::PACK_SHRINK);
      // This link leaves the step unchanged. The launch is a coroutine, so it is given to
      // legacyScope_ to run instead of being waited for in the click handler.
      Gtk::Button* legacy = textButton(&AppLocalizations::authLegacyReportCenter, [this] {
        // A refused launch is only a diagnostic: the screen stays as it is.
        legacyScope_.spawn(launchLegacyReportCenter(services_.settings, services_.launcher));
      });
      legacy->set_margin_top(16);
      area->pack_start(*legacy, Gtk::PACK_SHRINK);
      break;
    }
    case AuthStep::confirmSignUp:
      area->pack_start(*Gtk::make_managed<ConfirmAccountForm>(flow), Gtk::PACK_SHRINK);
      break;
    case AuthStep::resetPassword: {
      area->pack_start(*Gtk::make_managed<ResetPasswordForm>(flow), Gtk::PACK_SHRINK);
      Gtk::Label* noLogin = hint(&AppLocalizations::authResetNoLoginHint);
      noLogin->set_margin_top(16);
      area->pack_start(*noLogin, Gtk::PACK_SHRINK);
      Gtk::Button* create = textButton(&AppLocalizations::authCreateAccount,
                                       [&state] { state.changeStep(AuthStep::signUp); });
      create->set_margin_top(8);
      area->pack_start(*create, Gtk::PACK_SHRINK);
      area->pack_start(*hint(&AppLocalizations::authNeverConfirmedHint), Gtk::PACK_SHRINK);
      // Going from here to the confirmation step passes Values::keep, unlike the other links in
      // this function, which use the default of changeStep.
      area->pack_start(*textButton(&AppLocalizations::authConfirmMyAccount,
                                   [&state] {
                                     state.changeStep(AuthStep::confirmSignUp,
                                                      AuthenticatorState::Values::keep);
                                   }),
                       Gtk::PACK_SHRINK);
      break;
    }
    case AuthStep::confirmResetPassword:
      area->pack_start(*Gtk::make_managed<ConfirmResetPasswordForm>(flow), Gtk::PACK_SHRINK);
      break;
    case AuthStep::continueSignInWithNewPassword:
      area->pack_start(*Gtk::make_managed<NewPasswordForm>(flow), Gtk::PACK_SHRINK);
      break;
    // Steps without a case of their own land here, and the form is told which step it stands in
    // for. A step added to AuthStep therefore still gets a page.
    default:
      area->pack_start(*Gtk::make_managed<FallbackSignInForm>(flow, state.currentStep()),
                       Gtk::PACK_SHRINK);
      break;
  }
  area->show_all();
  return area;
}

}  // namespace ov
