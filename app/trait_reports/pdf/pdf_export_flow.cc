/*
 * Takes a finished PDF from preview to disk, and asks for the name to print on a PDF. The prompt
 * and the preview are coroutines that wait on a completer, which the closing callback of the
 * dialog or page completes. In the preview, the save action spawns a task that writes the file in
 * a background job, then opens it if the delivery can, and ends with a snackbar. The write goes
 * through a hidden temporary file that is linked under a free name, so a file with the target name
 * is not overwritten.
 */
#include "app/trait_reports/pdf/pdf_export_flow.h"

#include <fcntl.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/async/completer.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/desktop/background_job.h"
#include "platform/desktop/unused_file_name.h"
#include "platform/log/log.h"
#include "platform/text/trim.h"
#include "ui/css.h"
#include "ui/dialog.h"
#include "ui/navigator.h"
#include "ui/snackbar_host.h"

namespace ov {

namespace {

const log::Logger kLog{"PdfExport"};

// A write may take fewer bytes than offered, so the loop drops what was taken and goes on: 25
// bytes of which 10 are written leave 15 for the next call. A call interrupted by a signal is
// repeated. The final fsync puts the bytes on disk before the caller gives the file its visible
// name.
void writeAll(int fd, std::string_view bytes, const std::filesystem::path& file) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR)
        continue;
      throw std::system_error(errno, std::generic_category(), "Cannot write " + file.string());
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::fsync(fd) != 0)
    throw std::system_error(errno, std::generic_category(), "Cannot write " + file.string());
}

}  // namespace

std::filesystem::path saveWithoutReplacing(const std::filesystem::path& folder,
                                           const std::string& fileName, std::string_view bytes) {
  // The name is joined to the folder, so a slash or a dot name would point outside it or at a
  // directory.
  if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." ||
      fileName == "..")
    throw std::invalid_argument("Not a file name: " + fileName);
  // The bytes go to a temporary file first; linking it under the free name never replaces a file
  // that appeared meanwhile, and readers never see half a PDF.
  std::string pattern = (folder / ("." + fileName + ".XXXXXX")).string();
  // mkstemp fills in the X's within the string itself, so the real path is known only after the
  // call. The temporary file sits in the target folder because a hard link cannot cross file
  // systems.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0)
    throw std::system_error(errno, std::generic_category(), "Cannot write in " + folder.string());
  const std::filesystem::path temporary = pattern;
  try {
    writeAll(fd, bytes, temporary);
    ::close(fd);
  } catch (...) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  // Another program may take the free name between the lookup and the link. The link then fails
  // with EEXIST and the next round looks for a new name; other errors end the save at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path target = desktop::unusedFilePath(folder, fileName);
    if (::link(temporary.c_str(), target.c_str()) == 0) {
      ::unlink(temporary.c_str());
      return target;
    }
    if (errno != EEXIST) {
      // The unlink below may overwrite errno, so the link's error is kept first.
      const int error = errno;
      ::unlink(temporary.c_str());
      throw std::system_error(error, std::generic_category(), "Cannot write " + target.string());
    }
  }
  ::unlink(temporary.c_str());
  throw std::runtime_error("No free file name for " + fileName + " in " + folder.string());
}

async::Task<std::optional<std::string>> askNickname(Gtk::Widget& context, NicknamePrompt prompt) {
  async::Completer<std::optional<std::string>> answer;
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  content->set_name("nickname-dialog");
  content->set_size_request(350, -1);
  auto* title = Gtk::make_managed<Gtk::Label>(prompt.title);
  title->set_xalign(0);
  ui::addClasses(*title, {"ov-title"});
  content->pack_start(*title, false, false);
  if (!prompt.message.empty()) {
    auto* message = Gtk::make_managed<Gtk::Label>(prompt.message);
    message->set_xalign(0);
    message->set_line_wrap(true);
    content->pack_start(*message, false, false);
  }
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_placeholder_text(prompt.hint);
  entry->set_activates_default(false);
  if (!prompt.label.empty()) {
    auto* label = Gtk::make_managed<Gtk::Label>(prompt.label);
    label->set_xalign(0);
    label->set_mnemonic_widget(*entry);
    content->pack_start(*label, false, false);
    entry->get_accessible()->set_name(prompt.label);
  } else {
    entry->get_accessible()->set_name(prompt.hint);
  }
  content->pack_start(*entry, false, false);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  auto* cancel = Gtk::make_managed<Gtk::Button>("Cancel");
  auto* confirm = Gtk::make_managed<Gtk::Button>(prompt.confirm);
  ui::addClasses(*cancel, {"ov-text-button"});
  ui::addClasses(*confirm, {"ov-text-button"});
  // The result must be stored as an optional string, since any_cast below matches the exact type;
  // a plain string would read as a cancelled prompt. A field with just spaces counts as blank.
  auto finish = [entry, blank = prompt.blankName] {
    const std::string typed{text::trim(entry->get_text().raw())};
    if (!typed.empty())
      ui::ModalLayer::closeFrom(*entry, std::optional<std::string>(typed));
    else
      ui::ModalLayer::closeFrom(*entry, blank);
  };
  // Closing without a value leaves the cast below with a null pointer, which becomes the empty
  // answer.
  cancel->signal_clicked().connect([cancel] { ui::ModalLayer::closeFrom(*cancel); });
  confirm->signal_clicked().connect(finish);
  entry->signal_activate().connect(finish);
  buttons->pack_start(*cancel, false, false);
  buttons->pack_start(*confirm, false, false);
  content->pack_start(*buttons, false, false);
  content->show_all();
  ui::DialogOptions options;
  options.dismissible = false;
  ui::showDialog(context, *content, options, [answer](const std::any& result) mutable {
    const auto* name = std::any_cast<std::optional<std::string>>(&result);
    answer.complete(name ? *name : std::nullopt);
  });
  entry->grab_focus();
  auto waiting = answer.wait();
  co_return co_await waiting;
}

// bytes_ must stay declared before preview_, which is built from it. The callback uses scope_,
// which is constructed later, so it must not run during construction.
PdfPreviewPage::PdfPreviewPage(std::string title, std::string bytes,
                               std::function<std::string()> fileName, PdfDelivery delivery,
                               SaveTexts texts)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      bytes_(std::move(bytes)),
      fileName_(std::move(fileName)),
      delivery_(std::move(delivery)),
      texts_(std::move(texts)),
      appBar_(std::move(title)),
      preview_(bytes_, [this] { scope_.spawn(save()); }) {
  appBar_.useThemeColour();
  pack_start(appBar_, false, false);
  pack_start(preview_, true, true);
  show_all();
}

PdfPreviewPage::~PdfPreviewPage() = default;

async::Task<void> PdfPreviewPage::save() {
  // Another press while a save runs, including the opening of the file, is dropped.
  if (saving_)
    co_return;
  saving_ = true;
  std::string message;
  try {
    const std::filesystem::path folder = delivery_.folders.saveFolder();
    // The job holds shared copies and no pointer to the page, so it can finish even if the page
    // goes away.
    auto bytes = std::make_shared<std::string>(bytes_);
    auto path = std::make_shared<std::filesystem::path>();
    auto writing = desktop::runInBackground([folder, name = fileName_(), bytes, path] {
      *path = saveWithoutReplacing(folder, name, *bytes);
    });
    co_await writing;
    lastSaved_ = *path;
    // Set before opening, so a PDF that cannot be opened is still reported as saved.
    message = texts_.saved + path->string();
    if (delivery_.open) {
      try {
        auto opening = delivery_.open(*path);
        co_await opening;
      } catch (const std::exception& e) {
        async::rethrowIfCancelled();
        kLog.print(std::string("Could not open the PDF: ") + e.what());
      }
    }
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    kLog.print(std::string("Saving the PDF failed: ") + e.what());
    message = texts_.failed + e.what();
  }
  saving_ = false;
  if (auto* host = ui::SnackbarHost::of(*this))
    host->show(ui::Snackbar{.text = message, .duration = std::chrono::seconds(4)});
}

async::Task<void> showPdfPreview(Gtk::Widget& context, PdfPreviewPage& page) {
  ui::Navigator* navigator = ui::Navigator::of(context);
  if (navigator == nullptr)
    co_return;
  async::Completer<bool> closed;
  navigator->push(page, [closed](const std::any&) mutable { closed.complete(true); });
  auto waiting = closed.wait();
  co_await waiting;
}

}  // namespace ov
