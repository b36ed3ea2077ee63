/*
 * Loads the SNP rows over HTTP and switches a stack between a loading picture, an error with a
 * retry button, and the card or table view. The first mapping starts fetchReportData, which
 * updates loading_, error_ and snps_ and calls render before and after the request. render derives
 * the visible page from those fields, so a state change must be followed by a call to it. The view
 * is built lazily from a copy of snps_, so it has to be discarded whenever the rows or the chosen
 * form change.
 */
#include "app/hormone/hormone_snp_report_screen.h"

#include "app/hormone/hormone_snp_views.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "ui/css.h"
#include "ui/discard_child.h"

namespace ov {

HormoneOriginalReportScreen::HormoneOriginalReportScreen(std::string baseTableS3Key,
                                                         TraitReportBackend& backend)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      baseTableS3Key_(std::move(baseTableS3Key)),
      backend_(backend) {
  set_name("hormone-snp-report");
  ui::addClasses(*this, {"ov-page"});
  pack_start(appBar_, false, false);
  pack_start(body_, true, true);
  loadingPicture_.set_halign(Gtk::ALIGN_CENTER);
  loadingPicture_.set_valign(Gtk::ALIGN_CENTER);
  body_.add(loadingPicture_, "loading");
  errorBox_.set_halign(Gtk::ALIGN_CENTER);
  errorBox_.set_valign(Gtk::ALIGN_CENTER);
  errorText_.set_line_wrap(true);
  errorText_.set_justify(Gtk::JUSTIFY_CENTER);
  errorBox_.pack_start(errorText_, false, false);
  tryAgain_.set_name("hormone-snp-try-again");
  ui::addClasses(tryAgain_, {"ov-text-button"});
  tryAgain_.set_halign(Gtk::ALIGN_CENTER);
  tryAgain_.signal_clicked().connect([this] { scope_.spawn(fetchReportData()); });
  errorBox_.pack_start(tryAgain_, false, false);
  body_.add(errorBox_, "error");
  show_all();
}

HormoneOriginalReportScreen::~HormoneOriginalReportScreen() {
  // Running loads use this object's members, so they are cancelled before the members are
  // destroyed.
  scope_.cancelAll();
}

void HormoneOriginalReportScreen::on_map() {
  Gtk::Box::on_map();
  // A widget can be mapped many times; the automatic load runs just for the first.
  if (started_)
    return;
  started_ = true;
  scope_.spawn(fetchReportData());
}

void HormoneOriginalReportScreen::setTableView(bool table) {
  tableView_ = table;
  // Dropping the old view makes render build one of the other kind.
  if (view_ != nullptr) {
    ui::discardChild(body_, *view_);
    view_ = nullptr;
  }
  render();
}

async::Task<void> HormoneOriginalReportScreen::fetchReportData() {
  loading_ = true;
  error_.reset();
  render();
  try {
    auto getting = backend_.getResponse(baseTableS3Key_);
    const http::Response response = co_await getting;
    if (response.status == 200) {
      std::vector<HormoneSnp> snps;
      // Rows are gathered in a local first, so a parse error leaves snps_ as it was. A reply that
      // is not a list gives an empty report, and elements that are not objects are skipped.
      const json::Json list = json::Json::parse(response.text());
      if (list.is_array()) {
        for (const json::Json& element : list) {
          if (element.is_object())
            snps.push_back(HormoneSnp::fromRow(element));
        }
      }
      snps_ = std::move(snps);
    } else {
      error_ = "Could not load the SNP report (HTTP " + std::to_string(response.status) + ").";
    }
  } catch (const std::exception& e) {
    // Comes before the error is recorded, so that a cancelled load is not presented as a failed
    // one.
    async::rethrowIfCancelled();
    log::debugPrint(std::string("Error fetching hormone SNP report: ") + e.what());
    error_ = "Could not load the SNP report.";
  }
  loading_ = false;
  if (view_ != nullptr) {
    ui::discardChild(body_, *view_);
    view_ = nullptr;
  }
  render();
}

void HormoneOriginalReportScreen::render() {
  appBar_.clearActions();
  // The switch is offered only when there are loaded rows to show.
  if (!loading_ && !error_ && !snps_.empty()) {
    appBar_.addAction(tableView_ ? "view_agenda" : "table_chart",
                      tableView_ ? "Card view" : "Table view",
                      [this] { setTableView(!tableView_); });
  }
  if (loading_) {
    body_.set_visible_child("loading");
    return;
  }
  if (error_) {
    errorText_.set_text(*error_);
    body_.set_visible_child("error");
    return;
  }
  if (view_ == nullptr) {
    if (tableView_)
      view_ = Gtk::make_managed<HormoneSnpTable>(snps_);
    else
      view_ = Gtk::make_managed<HormoneSnpList>(snps_);
    // GtkStack switches only to a child that is itself visible, and the constructor's show_all ran
    // before this view existed.
    view_->show();
    body_.add(*view_, "view");
  }
  body_.set_visible_child(*view_);
}

}  // namespace ov
