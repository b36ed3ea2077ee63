/*
 * Shows the profile editor and passes what the user does on to the model. The constructor connects
 * the model's signals and starts the load; the fields are built once, by the first render() after
 * loading has ended. From then on text goes from the entries to the model, and render() redraws
 * what depends on the state: the Save action, the user name mark, the picture and the gender.
 * Loading and choosing pictures run as tasks in scope_. A chosen file is stored in the model as
 * bytes, and the change signal that follows brings it back to renderAvatar().
 */
#include "app/profile/edit_profile_screen.h"

#include <giomm/file.h>
#include <gtkmm/overlay.h>
#include <gtkmm/spinner.h>

#include "app/profile/profile_initials.h"
#include "app/profile/profile_page_layout.h"
#include "app/widgets/styled_label.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/text/utf16.h"
#include "ui/accessible.h"
#include "ui/card.h"
#include "ui/confirm_dialog.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/navigator.h"
#include "ui/palette.h"
#include "ui/snackbar_host.h"
#include "ui/text_area.h"

namespace ov {

namespace {

// A field (or the row that holds it) with its label above it, linked for screen readers.
Gtk::Box& labelled(const std::string& title, Gtk::Widget& field, Gtk::Widget* row = nullptr) {
  // The label is tied to the field even when a row is packed in its place, since the user types
  // into the field and not into the row. The box is managed, so the caller must pack it.
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  Gtk::Label& label = styledLabel(title, "font-weight: bold; color: #546E7A;");
  ui::linkLabel(label, field);
  box->pack_start(label, Gtk::PACK_SHRINK);
  box->pack_start(row != nullptr ? *row : field, Gtk::PACK_SHRINK);
  return *box;
}

// Hints, counts and captions: the theme's secondary text, which reads at 4.5:1 in both themes.
std::string secondaryText() {
  return "color: " + ui::palette::kTextGrey.css() + "; font-size: 12px;";
}

// Gives "me.png" for "/home/a/me.png"; a path without a slash comes back whole.
std::string fileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

EditProfileScreen::EditProfileScreen(EditProfileModel::Dependencies dependencies,
                                     http::Client& http, PictureChooser chooser)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      model_(std::move(dependencies)),
      http_(http),
      chooser_(std::move(chooser)) {
  set_name("edit-profile-screen");
  appBar_.setBackground(ui::palette::kTeal);
  ui::setWidgetCss(appBar_.titleLabel(), "color: white;");
  pack_start(appBar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  layOutProfilePage(body_, scroller_, bounded_, column_, 24);
  // A Gtk::Stack does not switch to a child that is hidden, so everything is shown before the
  // loading page is picked.
  show_all();
  body_.set_visible_child("loading");
  model_.signal_changed().connect(sigc::track_obj([this] { render(); }, *this));
  model_.signal_message().connect(sigc::track_obj(
      [this](const std::string& message) {
        if (ui::SnackbarHost* host = ui::SnackbarHost::of(*this)) {
          // Success is told apart by its exact text, which must stay equal to what
          // EditProfileModel::write() emits; otherwise the bar loses its green.
          const bool good = message == "Profile saved successfully";
          host->show(ui::Snackbar{
              .text = message,
              .background =
                  good ? std::optional<ui::Rgba>(ui::Rgba::fromArgb(0xFF2E7D32)) : std::nullopt});
        }
      },
      *this));
  model_.signal_saved().connect(sigc::track_obj(
      [this] {
        if (ui::Navigator* navigator = ui::Navigator::of(*this))
          navigator->pop(std::any(true));
      },
      *this));
  // Comes last, so that the handlers are connected before the load can emit anything.
  model_.start();
}

// Creates the content page and fills it from the loaded state. It must run only once, since it
// connects handlers and packs members that would otherwise be doubled; built_ sees to that, and
// render() calls it after loading has ended.
void EditProfileScreen::build() {
  built_ = true;
  const auto& state = model_.state();
  // The picture, which opens the choice.
  avatarButton_.set_relief(Gtk::RELIEF_NONE);
  avatarButton_.set_halign(Gtk::ALIGN_CENTER);
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->add(avatar_);
  auto* camera = Gtk::make_managed<Gtk::Box>();
  camera->set_halign(Gtk::ALIGN_END);
  camera->set_valign(Gtk::ALIGN_END);
  // The badge is a 36 pixel square; a radius of 18, half its side, makes it a circle.
  camera->set_size_request(36, 36);
  ui::setWidgetCss(*camera,
                   "background-color: #008080; border: 2px solid white; border-radius: 18px;");
  camera->set_center_widget(*Gtk::make_managed<ui::Icon>("camera_alt", 20, ui::palette::kWhite));
  overlay->add_overlay(*camera);
  avatarButton_.add(*overlay);
  avatar_.speakState("Change photo, profile photo", "Change photo, no profile photo",
                     &avatarButton_);
  avatarButton_.signal_clicked().connect([this] { pickImage(); });
  column_.pack_start(avatarButton_, Gtk::PACK_SHRINK);
  Gtk::Label& tap = styledLabel("Tap to change photo", secondaryText());
  tap.set_xalign(0.5);
  column_.pack_start(tap, Gtk::PACK_SHRINK);

  // The user name with its check mark and message.
  username_.set_name("edit-username");
  username_.set_placeholder_text("Choose a unique username");
  // Filled before the handler is connected, so that showing the stored name does not count as
  // typing and start a check.
  username_.set_text(state.username);
  username_.signal_changed().connect([this] { model_.setUsername(username_.get_text()); });
  auto* usernameRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  usernameRow->pack_start(*Gtk::make_managed<ui::Icon>("alternate_email", 20, ui::palette::kTeal),
                          Gtk::PACK_SHRINK);
  usernameRow->pack_start(username_, Gtk::PACK_EXPAND_WIDGET);
  usernameRow->pack_start(usernameMark_, Gtk::PACK_SHRINK);
  Gtk::Box& usernameField = labelled("Username (recommended)", username_, usernameRow);
  usernameError_.set_xalign(0);
  usernameError_.set_name("edit-username-error");
  ui::setWidgetCss(usernameError_, "color: #D32F2F; font-size: 12px;");
  usernameField.pack_start(usernameError_, Gtk::PACK_SHRINK);
  column_.pack_start(usernameField, Gtk::PACK_SHRINK);
  usernameHint_.pack_start(*Gtk::make_managed<ui::Icon>("lightbulb", 20, ui::palette::kAmber),
                           Gtk::PACK_SHRINK);
  usernameHint_.pack_start(styledLabel("Add a username so others can @mention you by name!"),
                           Gtk::PACK_EXPAND_WIDGET);
  ui::setWidgetCss(usernameHint_, "background-color: #FFF8E1; border-radius: 8px; padding: 10px;");
  column_.pack_start(usernameHint_, Gtk::PACK_SHRINK);
  usernameRules_.set_text("3-20 characters, letters, numbers, and underscores only");
  usernameRules_.set_xalign(0);
  ui::setWidgetCss(usernameRules_, secondaryText());
  column_.pack_start(usernameRules_, Gtk::PACK_SHRINK);

  displayName_.set_name("edit-display-name");
  displayName_.set_max_length(EditProfileModel::kMaxDisplayName);
  displayName_.set_placeholder_text("Your name as shown to others");
  displayName_.set_text(state.displayName);
  // setDisplayName() emits no change, so typing here does not redraw the screen as typing a user
  // name does.
  displayName_.signal_changed().connect([this] { model_.setDisplayName(displayName_.get_text()); });
  column_.pack_start(labelled("Display Name (optional)", displayName_), Gtk::PACK_SHRINK);

  bio_.set_name("edit-bio");
  ui::makeTextArea(bio_);
  bio_.set_size_request(-1, 96);
  bio_.get_buffer()->set_text(state.bio);
  ui::setWidgetCss(bio_, "border: 1px solid #E1E5E8; padding: 6px;");
  // At most 500 characters: what would pass the limit is not inserted.
  bio_.get_buffer()->signal_insert().connect(
      [this](const Gtk::TextBuffer::iterator&, const Glib::ustring& added, int) {
        const std::string all = bio_.get_buffer()->get_text();
        if (text::utf16Length(all) > static_cast<std::size_t>(EditProfileModel::kMaxBio)) {
          auto buffer = bio_.get_buffer();
          Glib::signal_idle().connect_once(sigc::track_obj(
              [this] {
                auto buffer = bio_.get_buffer();
                std::string value = buffer->get_text();
                while (text::utf16Length(value) >
                       static_cast<std::size_t>(EditProfileModel::kMaxBio)) {
                  auto end = buffer->end();
                  auto before = end;
                  before.backward_char();
                  buffer->erase(before, end);
                  value = buffer->get_text();
                }
              },
              *this));
        }
        (void)added;
      },
      false);
  // Runs after each edit and keeps the model and the counter in step. The count is in UTF-16
  // units, so a single emoji such as U+1F600 moves it from 0/500 to 2/500.
  bio_.get_buffer()->signal_changed().connect([this] {
    const std::string value = bio_.get_buffer()->get_text();
    model_.setBio(value);
    bioCount_.set_text(std::to_string(text::utf16Length(value)) + "/" +
                       std::to_string(EditProfileModel::kMaxBio));
  });
  bioCount_.set_xalign(1);
  ui::setWidgetCss(bioCount_, secondaryText());
  bioCount_.set_text(std::to_string(text::utf16Length(state.bio)) + "/" +
                     std::to_string(EditProfileModel::kMaxBio));
  Gtk::Box& bioField = labelled("Bio (optional)", bio_);
  bioField.pack_start(bioCount_, Gtk::PACK_SHRINK);
  ui::setAccessibleName(bio_, "Bio (optional)");
  column_.pack_start(bioField, Gtk::PACK_SHRINK);

  ui::setWidgetCss(genderBox_, "background-color: #F5F5F5; border-radius: 8px; padding: 12px;");
  column_.pack_start(genderBox_, Gtk::PACK_SHRINK);

  auto* note = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  note->pack_start(*Gtk::make_managed<ui::Icon>("info_outline", 20, ui::Rgba::fromArgb(0xFF1565C0)),
                   Gtk::PACK_SHRINK);
  note->pack_start(styledLabel("Your profile is visible to members of chat groups you join."),
                   Gtk::PACK_EXPAND_WIDGET);
  ui::setWidgetCss(*note, "background-color: #E3F2FD; border-radius: 8px; padding: 12px;");
  column_.pack_start(*note, Gtk::PACK_SHRINK);
  // Shows every child, including the hint and the error label; render() then hides those that do
  // not apply, so it has to go on after build().
  column_.show_all();
}

// Runs on every change the model reports, so its steps must bear repeating. Once built, the
// entries' text is not written again: doing so would call their handlers and disturb the cursor
// while the user types.
void EditProfileScreen::render() {
  const auto& state = model_.state();
  // The Save action, once loaded.
  appBar_.clearActions();
  saveButton_ = nullptr;
  if (!state.loading) {
    if (state.saving) {
      auto* spinner = Gtk::make_managed<Gtk::Spinner>();
      spinner->start();
      ui::setAccessibleName(*spinner, "Saving");
      appBar_.addActionWidget(*spinner);
    } else {
      auto* save = Gtk::make_managed<Gtk::Button>("Save");
      save->set_name("edit-save");
      ui::setWidgetCss(*save, "color: white; font-weight: bold;");
      save->set_relief(Gtk::RELIEF_NONE);
      save->signal_clicked().connect([this] { model_.save(); });
      appBar_.addActionWidget(*save);
      saveButton_ = save;
    }
  }
  if (state.loading) {
    body_.set_visible_child("loading");
    // load() reports a change before it has finished; the form waits for the last one, when the
    // avatar address and the gender have been looked up too.
    return;
  }
  if (!built_) {
    build();
    body_.set_visible_child("content");
    username_.grab_focus();
  }
  renderUsername();
  renderAvatar();
  // get_children() returns its own list, so children can be discarded during the loop. Without
  // this step each render would add another icon and text.
  for (Gtk::Widget* child : genderBox_.get_children())
    ui::discardChild(genderBox_, *child);
  genderBox_.set_visible(state.gender.has_value());
  if (state.gender) {
    // Lower-cased for the comparison only: "Male" and "MALE" both get the male icon, values other
    // than male and female get the person icon, and the label keeps the stored spelling.
    const std::string lower = [&] {
      std::string out = *state.gender;
      for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return out;
    }();
    const std::string icon = lower == "male" ? "male" : lower == "female" ? "female" : "person";
    genderBox_.pack_start(*Gtk::make_managed<ui::Icon>(icon, 24, ui::palette::kTextGrey),
                          Gtk::PACK_SHRINK);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    texts->pack_start(styledLabel("Gender", secondaryText()), Gtk::PACK_SHRINK);
    texts->pack_start(styledLabel(*state.gender), Gtk::PACK_SHRINK);
    genderBox_.pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    auto* lock = Gtk::make_managed<ui::Icon>("lock", 20, ui::palette::kTextGrey);
    ui::nameIconControl(*lock, "Gender is pulled from your genetic profile");
    genderBox_.pack_start(*lock, Gtk::PACK_SHRINK);
    genderBox_.show_all();
  }
}

void EditProfileScreen::renderUsername() {
  const auto& state = model_.state();
  usernameError_.set_text(state.usernameError.value_or(""));
  usernameError_.set_visible(state.usernameError.has_value());
  // Tested first, because usernameAvailable still holds the previous answer while a look-up runs.
  if (state.checkingUsername) {
    usernameMark_.set_text("\u2026");
    ui::setAccessibleName(usernameMark_, "Checking");
  } else if (state.username.empty()) {
    // An empty name counts as available in the model, yet there is nothing to confirm, so no mark
    // is shown.
    usernameMark_.set_text("");
  } else if (state.usernameAvailable) {
    usernameMark_.set_text("\u2714");
    ui::setWidgetCss(usernameMark_, "color: #2E7D32; font-size: 18px;");
    ui::setAccessibleName(usernameMark_, "Available");
  } else {
    usernameMark_.set_text("\u2716");
    ui::setWidgetCss(usernameMark_, "color: #D32F2F; font-size: 18px;");
    ui::setAccessibleName(usernameMark_, "Not available");
  }
  usernameHint_.set_visible(state.suggestsUsername());
  usernameRules_.set_visible(!state.suggestsUsername());
}

void EditProfileScreen::renderAvatar() {
  const auto& state = model_.state();
  // Names what should be shown, a chosen picture before the stored one. Since render() runs on
  // each change of the user name, an unchanged value returns early instead of decoding or fetching
  // the picture again.
  const std::string shown = state.selectedImage ? "file:" + state.selectedImage->fileName
                            : state.avatarUrl   ? "url:" + *state.avatarUrl
                                                : "";
  if (shown == avatarShown_)
    return;
  avatarShown_ = shown;
  if (state.selectedImage) {
    try {
      avatar_.showPicture(decodePicture(state.selectedImage->bytes));
    } catch (const std::exception&) {
      avatar_.showIcon("person");
    }
  } else if (state.avatarUrl) {
    avatar_.showLoading();
    scope_.spawn(loadAvatar(*state.avatarUrl));
  } else {
    avatar_.showIcon("person");
  }
}

async::Task<void> EditProfileScreen::loadAvatar(std::string url) {
  try {
    auto loading = loadPicture(http_, url);
    auto picture = co_await loading;
    // The user may have chosen or removed a picture during the download; a late result is shown
    // only while its address is still the one wanted.
    if (avatarShown_ == "url:" + url)
      avatar_.showPicture(picture);
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
    avatar_.showIcon("person");
  }
}

void EditProfileScreen::pickImage() {
  if (!model_.state().canRemovePhoto()) {
    scope_.spawn(choosePicture());
    return;
  }
  // The coroutine takes the screen as a parameter, because parameters are copied into its frame,
  // while a capture would live in the temporary lambda, which is gone at the end of this
  // statement.
  scope_.spawn([](EditProfileScreen* self) -> async::Task<void> {
    auto asking = ui::askToConfirm(*self, {.title = "Profile photo",
                                           .text = "Choose a new picture or remove this one.",
                                           .cancelLabel = "Remove Photo",
                                           .confirmLabel = "Gallery",
                                           .name = "photo-choice"});
    const std::optional<bool> answer = co_await asking;
    // Three answers are possible: true opens the chooser, false removes the photo, and none leaves
    // everything as it was.
    if (!answer)
      co_return;
    if (*answer) {
      auto choosing = self->choosePicture();
      co_await choosing;
    } else {
      self->model_.removePhoto();
    }
  }(this));
}

async::Task<void> EditProfileScreen::choosePicture() {
  try {
    auto choosing = chooser_(*this);
    const std::optional<std::string> path = co_await choosing;
    if (!path)
      co_return;
    auto file = Gio::File::create_for_path(*path);
    char* contents = nullptr;
    gsize length = 0;
    std::string etag;
    file->load_contents(contents, length, etag);
    // The length is passed because picture data may contain zero bytes. load_contents() hands over
    // a buffer that the caller must release, so it is freed once copied.
    std::string bytes(contents, length);
    g_free(contents);
    model_.choosePicture(PickedImage{fileNameOf(*path), std::move(bytes)});
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    if (ui::SnackbarHost* host = ui::SnackbarHost::of(*this))
      host->show(std::string("Error selecting image: ") + error.what());
  } catch (const Glib::Error& error) {
    // load_contents() reports failures as Glib::Error, which in this glibmm does not derive from
    // std::exception and so needs a handler of its own.
    if (ui::SnackbarHost* host = ui::SnackbarHost::of(*this))
      host->show(std::string("Error selecting image: ") + error.what());
  }
}

}  // namespace ov
