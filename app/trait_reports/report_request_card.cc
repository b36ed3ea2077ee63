/*
 * Builds the widgets shown in place of a report until there is one, and carries a controller's
 * messages and overwrite question to the window. Clicks go into the controller's create() and
 * refresh(); their outcome is read back from its state in update(). Nothing here connects update()
 * to signal_changed(), so the card's owner has to call it. attachToScreen() wires the other
 * direction: messages become snackbars, and the question becomes a dialog whose answer the
 * controller awaits.
 */
#include "app/trait_reports/report_request_card.h"

#include "platform/async/completer.h"
#include "ui/css.h"
#include "ui/dialog.h"
#include "ui/modal_layer.h"
#include "ui/palette.h"
#include "ui/snackbar_host.h"

namespace ov {
namespace {

void styleOutlined(Gtk::Button& button) {
  ui::setWidgetCss(button,
                   "background: #FFFFFF; color: #000000; font-size: 16px; border: 2px "
                   "solid #009688; border-radius: 15px; padding: 10px;");
}

Gtk::Label* wrapped(const std::string& text, const std::string& css) {
  auto* label = Gtk::make_managed<ui::WrappedLabel>(text, Pango::WRAP_WORD);
  label->set_hexpand(true);
  ui::setWidgetCss(*label, css);
  return label;
}

}  // namespace

ui::CardStyle reportCardStyle(ui::Rgba background, ui::Rgba border) {
  ui::CardStyle style;
  style.background = background;
  style.border = border;
  style.borderWidth = 2;
  style.radius = 15;
  style.inset = 16;
  return style;
}

// The click handlers use the controller through a reference, so it must outlive the card.
// Visibility is not settled here; that takes a first update().
ReportRequestCard::ReportRequestCard(ReportRequestController& controller,
                                     const std::string& accountType, const std::string& title)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      controller_(controller),
      card_(reportCardStyle(ui::palette::kWhite, ui::Rgba::fromArgb(0xFF009688))) {
  const std::string& word = controller_.policy().panelWord;
  auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  title_.set_text(title.empty() ? word + " Panel" : title);
  title_.set_xalign(0);
  ui::setWidgetCss(title_, "font-size: 18px; font-weight: bold; color: #000000;");
  // Just the exact text "WGS" gives the WGS wording; any other account type, an empty one
  // included, reads as Microarray.
  note_.set_text(std::string(accountType == "WGS" ? "WGS" : "Microarray") +
                 " report processing may take " + controller_.policy().hours +
                 " hours due to Deep Archive retrieval.");
  ui::setWidgetCss(note_, "font-size: 14px; font-style: italic; color: #000000;");
  status_.set_xalign(0);
  status_.set_name("report-status");
  ui::setWidgetCss(status_, "font-size: 16px; color: #000000;");
  inside->pack_start(title_, false, false);
  inside->pack_start(note_, false, false);
  inside->pack_start(status_, false, false);
  card_.add(*inside);
  card_.set_name("request-card");
  pack_start(card_, false, false);

  create_.set_label("Create my " + word + " Panel");
  create_.set_name("create-report");
  styleOutlined(create_);
  create_.signal_clicked().connect([this] { controller_.create(); });
  pack_start(create_, false, false);
  refresh_.set_label("Refresh Report");
  refresh_.set_name("refresh-report");
  styleOutlined(refresh_);
  refresh_.signal_clicked().connect([this] { controller_.refresh(); });
  pack_start(refresh_, false, false);
}

// pack_start() appends below the buttons, so the widget is then moved to position 1, right after
// card_ at 0. A second call puts its widget above the first one's.
void ReportRequestCard::insertAfterCard(Gtk::Widget& widget) {
  pack_start(widget, false, false);
  reorder_child(widget, 1);
}

// While this screen's request runs, the card, status and refresh button show and the create button
// hides. Once showsReport() is true, all of them are hidden.
void ReportRequestCard::update() {
  const bool shows = controller_.showsReport();
  card_.set_visible(!shows);
  status_.set_visible(controller_.inProgressHere());
  status_.set_text("Report Status: " + controller_.state().reportStatus.value_or(""));
  create_.set_visible(controller_.mayCreate());
  refresh_.set_visible(!shows);
}

void showReportMessage(Gtk::Widget& screen, const ReportMessage& message) {
  ui::SnackbarHost* host = ui::SnackbarHost::of(screen);
  // Without a host for the screen the message is dropped silently.
  if (host == nullptr)
    return;
  ui::Snackbar snackbar{.text = message.text};
  if (message.duration)
    snackbar.duration = *message.duration;
  if (!message.actionLabel.empty())
    snackbar.action = ui::SnackbarAction{message.actionLabel, message.action};
  host->show(std::move(snackbar));
}

async::Task<std::optional<bool>> askToOverwrite(Gtk::Widget& screen, std::string text,
                                                std::string confirmLabel) {
  // The dialog callback completes a copy of this completer while the coroutine waits on the
  // original, so both must stand for one shared answer.
  async::Completer<std::optional<bool>> answer;
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  content->set_name("overwrite-dialog");
  content->pack_start(*wrapped("Overwrite Existing Report?", "font-size: 20px; font-weight: bold;"),
                      false, false);
  content->pack_start(*wrapped(text, ""), false, false);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  auto* cancel = Gtk::make_managed<Gtk::Button>("Cancel");
  auto* overwrite = Gtk::make_managed<Gtk::Button>(confirmLabel);
  ui::addClasses(*cancel, {"ov-text-button"});
  ui::addClasses(*overwrite, {"ov-text-button"});
  cancel->signal_clicked().connect([cancel] { ui::ModalLayer::closeFrom(*cancel, false); });
  overwrite->signal_clicked().connect([overwrite] { ui::ModalLayer::closeFrom(*overwrite, true); });
  buttons->pack_start(*cancel, false, false);
  buttons->pack_start(*overwrite, false, false);
  content->pack_start(*buttons, false, false);
  content->show_all();
  ui::showDialog(screen, *content, {}, [answer](const std::any& result) mutable {
    // The buttons close the dialog with a bool. Any other result, as when it is dismissed, makes
    // the pointer form of any_cast return null instead of throwing, and the answer is none.
    const bool* yes = std::any_cast<bool>(&result);
    answer.complete(yes ? std::optional<bool>(*yes) : std::nullopt);
  });
  // Focus starts on Cancel, so a reflexive Enter keeps the existing report.
  cancel->grab_focus();
  auto waiting = answer.wait();
  co_return co_await waiting;
}

// Call this once per controller: a second call replaces the overwrite question but adds another
// message handler, so each message would show twice.
void attachToScreen(ReportRequestController& controller, Gtk::Widget& screen,
                    const std::string& confirmLabel) {
  controller.signal_message().connect(
      [&screen](const ReportMessage& message) { showReportMessage(screen, message); });
  controller.setOverwriteQuestion([&screen, confirmLabel](std::string text) {
    return askToOverwrite(screen, std::move(text), confirmLabel);
  });
}

}  // namespace ov
