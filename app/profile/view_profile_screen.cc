/*
 * Builds a chat user's profile page and the avatar that stands alone beside a user. The page draws
 * a spinner first, then load() fills the profile, the picture address and the ownership flag, and
 * render() rebuilds the whole body from those members. The picture is fetched by its own task, so
 * the text appears without waiting for it. That task writes to a circle inside the body, which is
 * why each rebuild cancels it first. The standalone avatar runs a similar fetch in a task scope of
 * its own.
 */
#include "app/profile/view_profile_screen.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>

#include "app/profile/profile_initials.h"
#include "app/profile/titled_value.h"
#include "app/widgets/styled_label.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/text/date_format.h"
#include "ui/accessible.h"
#include "ui/bounded_width.h"
#include "ui/card.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/navigator.h"
#include "ui/snackbar_host.h"

namespace ov {

namespace {

Gtk::Label& centred(Gtk::Label& label) {
  label.set_xalign(0.5);
  label.set_justify(Gtk::JUSTIFY_CENTER);
  return label;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, and bytes of non-ASCII UTF-8 text are negative where char is signed.
std::string lowerAscii(std::string value) {
  for (char& c : value)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return value;
}

Gtk::Widget& infoRow(const std::string& icon, const std::string& label, const std::string& value) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  row->pack_start(*Gtk::make_managed<ui::Icon>(icon, 24, ui::palette::kTeal), Gtk::PACK_SHRINK);
  Gtk::Label& title = styledLabel(label, "color: #546E7A; font-size: 12px;");
  title.set_xalign(0);
  Gtk::Label& shown = styledLabel(value, "font-size: 16px;");
  shown.set_xalign(0);
  row->pack_start(titledValue(title, shown), Gtk::PACK_EXPAND_WIDGET);
  return *row;
}

}  // namespace

ViewProfileScreen::ViewProfileScreen(std::string userId, ChatUserProfileService& profiles,
                                     http::Client& http, std::function<Gtk::Widget*()> editor)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      userId_(std::move(userId)),
      profiles_(profiles),
      http_(http),
      editor_(std::move(editor)) {
  set_name("view-profile-screen");
  appBar_.setBackground(ui::palette::kTeal);
  ui::setWidgetCss(appBar_.titleLabel(), "color: white;");
  pack_start(appBar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
  // loading_ is still true here, so this first pass draws the spinner; load() renders again when
  // it ends.
  render();
  scope_.spawn(load());
}

async::Task<void> ViewProfileScreen::load() {
  try {
    auto asking = profiles_.getCurrentUserId();
    const std::optional<std::string> me = co_await asking;
    // An empty optional compares unequal to any string, so with no current user the page counts as
    // someone else's and offers no editor.
    own_ = me == userId_;
    auto reading = profiles_.getProfile(userId_);
    std::optional<ChatUserProfile> profile = co_await reading;
    std::optional<std::string> url;
    // Without a non-empty key no address is requested; url stays empty and content() falls back to
    // initials.
    if (profile && profile->avatarS3Key() && !profile->avatarS3Key()->empty()) {
      auto signing = profiles_.getAvatarUrlAsync(profile->avatarS3Key());
      url = co_await signing;
    }
    // Both members are replaced only after every wait has succeeded, so a reload that fails midway
    // keeps the earlier profile together with its matching picture address.
    profile_ = std::move(profile);
    avatarUrl_ = std::move(url);
    loading_ = false;
  } catch (const std::exception& error) {
    // Cancellation has to leave the coroutine here, before the handler changes members, looks up
    // the snackbar host or reaches the render() below.
    async::rethrowIfCancelled();
    loading_ = false;
    if (ui::SnackbarHost* host = ui::SnackbarHost::of(*this))
      host->show(std::string("Error loading profile: ") + error.what());
  }
  render();
}

void ViewProfileScreen::render() {
  const std::string handle = userIdHandle(userId_);
  appBar_.setTitle(profile_ && profile_->username() ? *profile_->username() : handle);
  // The picture task holds a raw pointer to the circle in the current body. It must be cancelled
  // before the loop below discards that circle, or it could resume and draw on a destroyed widget.
  pictures_.cancelAll();
  avatar_ = nullptr;
  // get_children() returns a separate vector, so removing children from body_ does not disturb the
  // iteration.
  for (Gtk::Widget* child : body_.get_children())
    ui::discardChild(body_, *child);
  if (loading_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    spinner->set_size_request(36, 36);
    ui::setAccessibleName(*spinner, "Loading");
    body_.set_center_widget(*spinner);
  } else if (!profile_) {
    body_.set_center_widget(noProfile());
  } else {
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    // The external policy shows no horizontal scrollbar, yet does not force the window to be as
    // wide as the content.
    scroller->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_AUTOMATIC);
    auto* bounded = Gtk::make_managed<ui::BoundedWidth>(1.0, 720);
    bounded->add(content());
    scroller->add(*bounded);
    body_.pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  }
  body_.show_all();
}

Gtk::Widget& ViewProfileScreen::noProfile() {
  const std::string handle = userIdHandle(userId_);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  box->set_valign(Gtk::ALIGN_CENTER);
  auto* circle =
      Gtk::make_managed<AvatarCircle>(AvatarCircle::Look{.radius = 60,
                                                         .background = ui::palette::kGrey,
                                                         .foreground = ui::palette::kWhite,
                                                         .fontSize = 40});
  // An empty handle has no letter to take initials from, so a question mark stands in.
  circle->showInitials(handle.empty() ? "?" : profileInitials(std::nullopt, handle));
  ui::setAccessibleName(*circle, handle);
  box->pack_start(*circle, Gtk::PACK_SHRINK);
  box->pack_start(centred(styledLabel(handle, "font-weight: bold; font-size: 20px;")),
                  Gtk::PACK_SHRINK);
  box->pack_start(
      centred(styledLabel("This user hasn't set up their profile yet", "color: #546E7A;")),
      Gtk::PACK_SHRINK);
  return *box;
}

// Requires profile_ to hold a value, since it is dereferenced at once; render() calls this only
// after ruling out the empty case.
Gtk::Widget& ViewProfileScreen::content() {
  const ChatUserProfile& profile = *profile_;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column->set_margin_top(24);
  column->set_margin_bottom(24);
  column->set_margin_start(16);
  column->set_margin_end(16);
  auto* circle = Gtk::make_managed<AvatarCircle>(AvatarCircle::Look{});
  circle->set_name("view-profile-avatar");
  const std::string initials = profileInitials(profile_, userId_);
  circle->speakState("Profile photo", "No profile photo, initials " + initials);
  // Must be set before loadAvatar() is spawned, because that coroutine reads avatar_ in its first
  // statement.
  avatar_ = circle;
  if (avatarUrl_) {
    circle->showLoading();
    // The address is copied into the coroutine's own parameter, so a later load() may replace
    // avatarUrl_ while the download is running.
    pictures_.spawn(loadAvatar(*avatarUrl_));
  } else {
    circle->showInitials(initials);
  }
  column->pack_start(*circle, Gtk::PACK_SHRINK);
  const std::string handle = profile.username() ? *profile.username() : userIdHandle(userId_);
  column->pack_start(centred(styledLabel("@" + handle, "font-weight: bold; font-size: 24px;")),
                     Gtk::PACK_SHRINK);
  if (profile.displayName() && !profile.displayName()->empty())
    column->pack_start(
        centred(styledLabel(*profile.displayName(), "color: #757575; font-size: 16px;")),
        Gtk::PACK_SHRINK);
  column->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  if (profile.bio() && !profile.bio()->empty()) {
    auto* about = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    head->pack_start(*Gtk::make_managed<ui::Icon>("info_outline", 18, ui::palette::kGrey),
                     Gtk::PACK_SHRINK);
    head->pack_start(styledLabel("About", "color: #546E7A; font-size: 12px;"), Gtk::PACK_SHRINK);
    about->pack_start(*head, Gtk::PACK_SHRINK);
    Gtk::Label& bio = styledLabel(*profile.bio(), "font-size: 15px;");
    bio.set_xalign(0);
    about->pack_start(bio, Gtk::PACK_SHRINK);
    column->pack_start(
        *Gtk::make_managed<ui::Card>(*about, ui::CardStyle{.background = ui::palette::kGreyLight,
                                                           .border = ui::palette::kGreyLight,
                                                           .radius = 12}),
        Gtk::PACK_SHRINK);
  }
  auto* info = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  if (profile.gender() && !profile.gender()->empty()) {
    // Lower-casing serves only the icon choice; the row prints the stored spelling. "Male" picks
    // the "male" icon and still reads "Male", while "Other" falls through to "person".
    const std::string gender = lowerAscii(*profile.gender());
    info->pack_start(infoRow(gender == "male"     ? "male"
                             : gender == "female" ? "female"
                                                  : "person",
                             "Gender", *profile.gender()),
                     Gtk::PACK_SHRINK);
  }
  // Only month and year are shown: a profile created in mid-March 2024 reads "March 2024".
  info->pack_start(infoRow("calendar_today", "Member since",
                           text::formatDatePattern(profile.createdAt().instant, "MMMM yyyy", "en")),
                   Gtk::PACK_SHRINK);
  column->pack_start(
      *Gtk::make_managed<ui::Card>(*info, ui::CardStyle{.background = ui::palette::kGreyLight,
                                                        .border = ui::palette::kGreyLight,
                                                        .radius = 12}),
      Gtk::PACK_SHRINK);
  // editor_ may be empty, and calling an empty std::function throws, so the button exists only
  // when there is something to open.
  if (own_ && editor_) {
    auto* edit = Gtk::make_managed<Gtk::Button>("Edit Profile");
    edit->set_name("view-profile-edit");
    edit->set_halign(Gtk::ALIGN_CENTER);
    edit->signal_clicked().connect([this] {
      Gtk::Widget* page = editor_();
      ui::Navigator* navigator = ui::Navigator::of(*this);
      if (page == nullptr || navigator == nullptr)
        return;
      navigator->push(*page, [this](const std::any& result) {
        // The pointer form of any_cast gives null for an empty or differently typed result, so
        // only a page that closes with true triggers a reload. loading_ is not set again, so the
        // old content stays visible until the new profile arrives.
        if (const bool* saved = std::any_cast<bool>(&result); saved && *saved)
          scope_.spawn(load());
      });
    });
    column->pack_start(*edit, Gtk::PACK_SHRINK);
  }
  return *column;
}

async::Task<void> ViewProfileScreen::loadAvatar(std::string url) {
  // The circle and its initials are taken before the first wait, so the fallback uses the values
  // this circle was built with. A failed download restores the initials without a message.
  AvatarCircle* circle = avatar_;
  const std::string initials = profileInitials(profile_, userId_);
  try {
    auto loading = loadPicture(http_, std::move(url));
    auto picture = co_await loading;
    circle->showPicture(picture);
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
    circle->showInitials(initials);
  }
}

UserAvatar::UserAvatar(std::string userId, double radius, std::optional<ChatUserProfile> profile,
                       ChatUserProfileService& profiles, http::Client& http)
    : AvatarCircle(Look{.radius = static_cast<int>(radius), .fontSize = radius * 0.8}) {
  initial_ = avatarInitial(profile, userId);
  ui::setAccessibleName(
      *this, profile && profile->username() ? *profile->username() : userIdHandle(userId));
  const std::optional<std::string> key = profile ? profile->avatarS3Key() : std::nullopt;
  // With no picture key the initial is final, and no task is started.
  if (!key || key->empty()) {
    showInitials(initial_);
    return;
  }
  // A row built once for a live message is not drawn again: the avatar waits for its own
  // signed address when none is at hand yet.
  std::optional<std::string> url = profiles.freshAvatarUrl(*key);
  // A ready address goes straight to the loading state. Otherwise the initial stays up while an
  // address is requested, and remains if none comes back.
  if (url)
    showLoading();
  else
    showInitials(initial_);
  // The lambda captures nothing on purpose. Coroutine parameters are copied into the coroutine's
  // frame, whereas captures would live in the lambda temporary, which is gone after this statement
  // while the task may still be suspended. The two services are passed by reference and must
  // outlive the task.
  scope_.spawn([](UserAvatar* self, ChatUserProfileService& profiles, http::Client& http,
                  std::string key, std::optional<std::string> url) -> async::Task<void> {
    try {
      if (!url) {
        auto signing = profiles.getAvatarUrlAsync(key);
        url = co_await signing;
        if (!url)
          co_return;
        self->showLoading();
      }
      auto loading = loadPicture(http, std::move(*url));
      self->showPicture(co_await loading);
    } catch (const std::exception&) {
      async::rethrowIfCancelled();
      self->showInitials(self->initial_);
    }
  }(this, profiles, http, *key, std::move(url)));
}

}  // namespace ov
