#include "app/upload/wgs_upload_screen.h"

#include <glib.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "app/upload/upload_text.h"
#include "app/upload/wgs_job_view.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/dialog.h"
#include "ui/exclusive_state.h"
#include "ui/icon.h"
#include "ui/modal_layer.h"
#include "ui/navigator.h"
#include "ui/palette.h"

namespace ov::upload {

namespace {

void iconButton(Gtk::Button& button, const std::string& icon, const std::string& label) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->pack_start(*Gtk::make_managed<ui::Icon>(icon, 18, ui::palette::kTeal), Gtk::PACK_SHRINK);
  row->pack_start(*Gtk::make_managed<Gtk::Label>(label), Gtk::PACK_SHRINK);
  button.add(*row);
  button.get_accessible()->set_name(label);
}

void tone(Gtk::Label& label, StatusTone value) {
  ui::Rgba colour = value == StatusTone::error     ? ui::palette::kRed
                    : value == StatusTone::warning ? ui::palette::kOrangeDark
                                                   : ui::palette::kTextDark;
  ui::setWidgetCss(label, "color: " + colour.css() + ";");
}

std::string lastSegment(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

WgsUploadScreen::WgsUploadScreen(WgsUploadService& service, WgsFilePicker& picker)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), service_(service), picker_(picker) {
  ui::addClasses(*this, {"ov-page"});
  pack_start(appBar_, Gtk::PACK_SHRINK);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  column_.set_margin_top(24);
  column_.set_margin_bottom(24);
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  // At most 640 wide inside its margins, centred; no wider than the window, which can narrow.
  bounded_.add(column_);
  scroller_.add(bounded_);

  intro_.set_text(
      "Upload your whole-genome sequencing file directly from this computer. We accept "
      "aligned BAM or CRAM files, the files Nebula, Dante Labs, Sequencing.com and most "
      "other providers let you download.");
  note_.set_text(
      "A 30x genome is usually 50–150 GB, so this can take several hours. You can keep "
      "using your computer. If the connection drops or the app closes, the upload picks up "
      "where it left off.");
  ui::addClasses(note_, {"ov-muted"});
  tone(serviceError_, StatusTone::error);
  tone(error_label_, StatusTone::error);
  iconButton(choose_, "folder_open", "Choose BAM or CRAM file");
  auto* fileRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  fileRow->pack_start(*Gtk::make_managed<ui::Icon>("insert_drive_file", 28, ui::palette::kTeal),
                      Gtk::PACK_SHRINK);
  auto* fileTexts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  fileName_.set_xalign(0);
  fileName_.set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
  fileSize_.set_xalign(0);
  ui::addClasses(fileSize_, {"ov-muted"});
  fileTexts->pack_start(fileName_, Gtk::PACK_SHRINK);
  fileTexts->pack_start(fileSize_, Gtk::PACK_SHRINK);
  fileRow->pack_start(*fileTexts, Gtk::PACK_EXPAND_WIDGET);
  fileCard_.add(*fileRow);
  ui::addClasses(startButton_, {"ov-filled-button"});
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{
           &intro_, &note_, &serviceError_, &choose_, &error_label_, &fileCard_, &startButton_})
    pickerBox_.pack_start(*w, Gtk::PACK_SHRINK);
  choose_.set_halign(Gtk::ALIGN_START);
  startButton_.set_halign(Gtk::ALIGN_START);

  ui::setWidgetCss(jobName_, "font-size: 20px; font-weight: bold;");
  amounts_.set_xalign(0);
  speed_.set_xalign(0);
  ui::addClasses(speed_, {"ov-muted"});
  received_.set_text(
      "We have received your file. Processing a whole genome usually takes 6–12 hours; it "
      "will appear under Accounts and we will email you when your reports are ready.");
  iconButton(pause_, "pause", "Pause");
  iconButton(resume_, "play_arrow", "Resume");
  iconButton(locate_, "folder_open", "Locate file");
  ui::setWidgetCss(cancel_, "color: " + ui::palette::kRed.css() + ";");
  for (Gtk::Button* b : {&pause_, &resume_, &locate_, &cancel_})
    controls_.pack_start(*b, Gtk::PACK_SHRINK);
  ui::addClasses(doneButton_, {"ov-filled-button"});
  doneButton_.set_halign(Gtk::ALIGN_START);
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{
           &jobName_, &bar_, &amounts_, &speed_, &status_, &received_, &doneButton_, &controls_})
    jobBox_.pack_start(*w, Gtk::PACK_SHRINK);
  column_.pack_start(pickerBox_, Gtk::PACK_SHRINK);
  column_.pack_start(jobBox_, Gtk::PACK_SHRINK);
  // One of these at a time: choosing a file, an upload running, an upload done.
  ui::markExclusiveState(pickerBox_, "wgs-upload", "choose");
  ui::markExclusiveState(controls_, "wgs-upload", "running");
  ui::markExclusiveState(received_, "wgs-upload", "done");
  ui::markExclusiveState(doneButton_, "wgs-upload", "done");

  choose_.signal_clicked().connect([this] { scope_.spawn(pickFile()); });
  startButton_.signal_clicked().connect([this] { scope_.spawn(start()); });
  pause_.signal_clicked().connect([this] { service_.pause(); });
  resume_.signal_clicked().connect([this] {
    scope_.spawn([](WgsUploadService* service) -> async::Task<void> {
      auto resuming = service->resume();
      co_await resuming;
    }(&service_));
  });
  locate_.signal_clicked().connect([this] { scope_.spawn(relocate()); });
  cancel_.signal_clicked().connect([this] { confirmCancel(); });
  doneButton_.signal_clicked().connect([this] { done(); });
  listener_ = service_.addListener([this] { render(); });
  pulse_ = g_timeout_add(
      150,
      +[](gpointer self) -> gboolean {
        auto* screen = static_cast<WgsUploadScreen*>(self);
        if (screen->service_.phase() == WgsUploadPhase::starting)
          screen->bar_.pulse();
        return G_SOURCE_CONTINUE;
      },
      this);
  show_all();
  render();
}

WgsUploadScreen::~WgsUploadScreen() {
  service_.removeListener(listener_);
  if (pulse_ != 0)
    g_source_remove(pulse_);
}

void WgsUploadScreen::render() {
  bool hasJob = service_.job() != nullptr;
  pickerBox_.set_visible(!hasJob);
  jobBox_.set_visible(hasJob);
  if (!hasJob) {
    bool serviceFailed = service_.phase() == WgsUploadPhase::error && service_.message();
    serviceError_.set_text(serviceFailed ? *service_.message() : "");
    serviceError_.set_visible(serviceFailed);
    error_label_.set_text(error_.value_or(""));
    error_label_.set_visible(error_.has_value());
    fileCard_.set_visible(picked_.has_value());
    startButton_.set_visible(picked_.has_value());
    startButton_.set_sensitive(!starting_);
    if (picked_) {
      fileName_.set_text(lastSegment(picked_->path));
      fileSize_.set_text(formatBytes(static_cast<double>(picked_->size)));
    }
    return;
  }
  WgsJobView view = jobViewOf(service_);
  jobName_.set_text(view.fileName);
  // The bar is read as the upload of that file; its value says how far it is.
  ui::linkLabel(jobName_, bar_);
  if (!view.indeterminate)
    bar_.set_fraction(view.fraction);
  amounts_.set_text(view.amounts);
  speed_.set_text(view.speed);
  speed_.set_visible(!view.speed.empty());
  status_.set_text(view.status);
  status_.set_visible(!view.status.empty());
  tone(status_, view.tone);
  received_.set_visible(view.done);
  doneButton_.set_visible(view.done);
  controls_.set_visible(!view.done && (view.pause || view.resume || view.locate || view.cancel));
  pause_.set_visible(view.pause);
  resume_.set_visible(view.resume);
  locate_.set_visible(view.locate);
  cancel_.set_visible(view.cancel);
}

async::Task<void> WgsUploadScreen::pickFile() {
  auto picking = picker_.pick(*this);
  std::optional<std::string> path = co_await picking;
  if (!path)
    co_return;
  try {
    auto checking = WgsUploadService::detectFormat(*path);
    co_await checking;
    struct stat info {};
    if (stat(path->c_str(), &info) != 0)
      throw std::system_error(errno, std::generic_category(), "Cannot read " + *path);
    picked_ = Picked{*path, static_cast<std::int64_t>(info.st_size)};
    error_.reset();
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    picked_.reset();
    error_ = e.what();
  }
  render();
  if (picked_)
    startButton_.grab_focus();
}

async::Task<void> WgsUploadScreen::start() {
  if (!picked_ || starting_)
    co_return;
  starting_ = true;
  render();
  try {
    auto starting = service_.startNew(picked_->path);
    co_await starting;
    picked_.reset();
    error_.reset();
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    error_ = e.what();
  }
  starting_ = false;
  render();
}

async::Task<void> WgsUploadScreen::relocate() {
  auto picking = picker_.pick(*this);
  std::optional<std::string> path = co_await picking;
  if (!path)
    co_return;
  auto moving = service_.relocate(*path);
  co_await moving;
}

void WgsUploadScreen::confirmCancel() {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  auto* title = Gtk::make_managed<Gtk::Label>("Cancel upload?");
  title->set_xalign(0);
  ui::addClasses(*title, {"ov-title"});
  auto* text = Gtk::make_managed<ui::WrappedLabel>(
      "The parts uploaded so far will be deleted and you will have to start over.",
      Pango::WRAP_WORD);
  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  actions->set_halign(Gtk::ALIGN_END);
  auto* keep = Gtk::make_managed<Gtk::Button>("Keep uploading");
  auto* drop = Gtk::make_managed<Gtk::Button>("Cancel upload");
  ui::setWidgetCss(*drop, "color: " + ui::palette::kRed.css() + ";");
  actions->pack_start(*keep, Gtk::PACK_SHRINK);
  actions->pack_start(*drop, Gtk::PACK_SHRINK);
  content->pack_start(*title, Gtk::PACK_SHRINK);
  content->pack_start(*text, Gtk::PACK_SHRINK);
  content->pack_start(*actions, Gtk::PACK_SHRINK);
  keep->signal_clicked().connect([keep] { ui::ModalLayer::closeFrom(*keep); });
  drop->signal_clicked().connect(
      [drop] { ui::ModalLayer::closeFrom(*drop, std::string("cancel")); });
  content->show_all();
  ui::showDialog(*this, *content, ui::DialogOptions{.maxWidth = 420},
                 sigc::track_obj(
                     [this](const std::any& result) {
                       if (result.has_value() && std::any_cast<std::string>(result) == "cancel") {
                         scope_.spawn([](WgsUploadService* service) -> async::Task<void> {
                           auto cancelling = service->cancel();
                           co_await cancelling;
                         }(&service_));
                       }
                     },
                     *this));
  keep->grab_focus();
}

void WgsUploadScreen::done() {
  service_.dismiss();
  if (ui::Navigator* navigator = ui::Navigator::of(*this))
    navigator->pop();
}

}  // namespace ov::upload
