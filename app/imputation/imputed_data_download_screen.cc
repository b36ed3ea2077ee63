/*
 * Connects a DataDownloadModel to the request frame, the desktop launcher and a confirmation
 * dialog. openerFor packs the ways of opening an address into functions that the model can call
 * without knowing GTK. The model's signals lead back to render() and to transient messages, and
 * its overwrite question leads to askOverwrite(). Presses of the frame's single button go through
 * pressed(), which picks the command that fits the current view.
 */
#include "app/imputation/imputed_data_download_screen.h"

#include "app/imputation/screen_messages.h"
#include "platform/desktop/launcher.h"
#include "ui/confirm_dialog.h"
#include "ui/css.h"
#include "ui/label_wrap.h"
#include "ui/palette.h"

namespace ov {
namespace {

// The launcher and the screen are captured by reference and must outlive the returned functions,
// while openInApp is copied. When the context has no openInApp, the member stays an empty function
// instead of a wrapper, so its absence can still be tested; a wrapper would look usable and throw
// std::bad_function_call when called.
DownloadOpener openerFor(Gtk::Widget& screen, const DataRequestContext& context) {
  return DownloadOpener{
      .canOpen = [&launcher = context.launcher](
                     std::string url) { return launcher.canOpenUri(std::move(url)); },
      .openInBrowser = [&launcher = context.launcher](
                           std::string url) { return launcher.openUri(std::move(url)); },
      .openInApp = context.openInApp ? std::function<async::Task<bool>(std::string)>(
                                           [&screen, open = context.openInApp](std::string url) {
                                             return open(screen, std::move(url));
                                           })
                                     : nullptr};
}

}  // namespace

// The texts are matched to the members of DataDownloadArguments by position. The first eight are
// plain strings, so two of them in the wrong order would still compile and show up in the wrong
// place.
ImputedDataDownloadScreen::ImputedDataDownloadScreen(
    std::string custID, std::string reportType, std::string title, std::string itemName,
    std::string idleHeadline, std::string downloadLabel, std::string initiatedMessage,
    std::string description, std::optional<std::string> failedMessage,
    std::optional<std::string> readyMessage, const DataRequestContext& context)
    : ImputedDataDownloadScreen(
          DataDownloadArguments{
              std::move(custID), std::move(reportType), std::move(title), std::move(itemName),
              std::move(idleHeadline), std::move(downloadLabel), std::move(initiatedMessage),
              std::move(description), std::move(failedMessage), std::move(readyMessage)},
          context) {}

// The base class is initialised before model_, so arguments.title is read while it is still
// filled; the move into the model comes after it.
ImputedDataDownloadScreen::ImputedDataDownloadScreen(DataDownloadArguments arguments,
                                                     const DataRequestContext& context)
    : RequestScreenFrame("data-download-screen", arguments.title, [this] { pressed(); }),
      model_(std::make_unique<DataDownloadModel>(std::move(arguments), context.send, context.timers,
                                                 context.activeReports,
                                                 openerFor(*this, context))) {
  note_.set_text(
      "This download is for informational purposes only and contains sensitive genetic data. "
      "Ensure you have enabled MFA to access this feature.");
  note_.set_justify(Gtk::JUSTIFY_CENTER);
  ui::wrapCheaply(note_, Pango::WRAP_WORD);
  note_.set_hexpand(true);
  note_.set_name("download-note");
  ui::setWidgetCss(
      note_, "font-size: 12px; font-style: italic; color: " + ui::palette::kTextGrey.css() + ";");
  page().pack_start(note_, false, false);
  // GTK 3 widgets start hidden, so the label is shown explicitly.
  note_.show();
  model_->signal_changed().connect([this] { render(); });
  model_->signal_message().connect(
      [this](const TransientMessage& message) { showTransientMessage(*this, message); });
  // The question is in place before start() opens the model, so a request to replace a completed
  // download can reach the dialog.
  model_->setOverwriteQuestion(
      [this](std::string title, std::string text) { return askOverwrite(title, text); });
  // The model's state starts as loading, so this first call shows the loading picture.
  render();
}

ImputedDataDownloadScreen::~ImputedDataDownloadScreen() {
  // The model's look-ups and timer end before the widgets they would update.
  model_.reset();
}

void ImputedDataDownloadScreen::start() {
  model_->open();
}

void ImputedDataDownloadScreen::pressed() {
  // The choice follows the model's view at the moment of the press, not the label, so changing a
  // button text does not change what the button does.
  if (model_->view().button == DataDownloadView::Button::download)
    model_->openDownload();
  else
    model_->initiate();
}

// The texts are taken by value because a coroutine keeps its parameters in its own frame;
// references could dangle once the caller's strings are gone.
async::Task<bool> ImputedDataDownloadScreen::askOverwrite(std::string title, std::string text) {
  auto asking = ui::askToConfirm(*this, ui::ConfirmTexts{.title = std::move(title),
                                                         .text = std::move(text),
                                                         .confirmLabel = "Generate New",
                                                         .name = "overwrite-download-dialog"});
  const std::optional<bool> answer = co_await asking;
  // A dialog that ends without an answer counts as no, so the existing request is replaced only
  // after an explicit yes.
  co_return answer.value_or(false);
}

void ImputedDataDownloadScreen::render() {
  // The pointer is already null while the destructor's reset() deletes the model, so a late signal
  // ends here.
  if (!model_ || model_->state().loading) {
    showLoading();
    return;
  }
  const DataDownloadView view = model_->view();
  std::optional<std::string> label;
  // The frame takes a missing label to mean no button, so the view's plain string is passed on
  // only when there is a button to name.
  if (view.button != DataDownloadView::Button::none)
    label = view.buttonLabel;
  showCard({view.headline, view.body, view.failedMessage, view.progress, label});
}

}  // namespace ov
