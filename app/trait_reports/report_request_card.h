#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "app/trait_reports/report_message.h"
#include "app/trait_reports/report_request_controller.h"
#include "platform/async/task.h"
#include "ui/card.h"
#include "ui/wrapped_label.h"

namespace ov {

// The request part of a report screen while its report is not there: the panel card (heading,
// processing note, the status while the request runs) and the create and refresh buttons.
class ReportRequestCard : public Gtk::Box {
 public:
  // `title` empty: the panel word and " Panel".
  ReportRequestCard(ReportRequestController& controller, const std::string& accountType,
                    const std::string& title = {});

  // A widget shown between the card and the buttons; a managed widget whose visibility stays
  // with the caller.
  void insertAfterCard(Gtk::Widget& widget);
  // Follows the controller's state.
  void update();

 private:
  ReportRequestController& controller_;
  ui::Card card_;
  Gtk::Label title_;
  ui::WrappedLabel note_{Glib::ustring(), Pango::WRAP_WORD};
  Gtk::Label status_;
  Gtk::Button create_;
  Gtk::Button refresh_;
};

// The card style of the report screens: a rounded box with a coloured border.
ui::CardStyle reportCardStyle(ui::Rgba background, ui::Rgba border);

// Shows a view-model's message at the bottom of the window of `screen`.
void showReportMessage(Gtk::Widget& screen, const ReportMessage& message);

// "Overwrite Existing Report?": true overwrite, false or none (dismissed) keep the report.
async::Task<std::optional<bool>> askToOverwrite(Gtk::Widget& screen, std::string text,
                                                std::string confirmLabel = "Overwrite");

// The controller's messages and its overwrite question go to `screen`; both must live as long.
void attachToScreen(ReportRequestController& controller, Gtk::Widget& screen,
                    const std::string& confirmLabel = "Overwrite");

}  // namespace ov
