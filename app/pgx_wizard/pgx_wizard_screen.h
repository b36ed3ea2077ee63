#pragma once

#include <gtkmm/box.h>
#include <gtkmm/stack.h>

#include <memory>
#include <string>

#include "app/pgx_wizard/pgx_wizard_context.h"
#include "app/pgx_wizard/pgx_wizard_model.h"
#include "app/pgx_wizard/widgets/pgx_breadcrumbs.h"
#include "platform/async/task_scope.h"
#include "ui/app_bar.h"
#include "ui/loading_indicator.h"

namespace ov {

class PgxResultsTable;

// The pharmacogenomics explorer of one genome: first question, second question or selector,
// then a result view, with crumbs, back and start-over; the error view when the genome's table
// cannot be loaded. The third argument is kept for the callers' sake and not read.
class PgxWizardScreen : public Gtk::Box {
 public:
  PgxWizardScreen(std::string custID, std::string title, bool unused,
                  const PgxWizardContext& context);
  ~PgxWizardScreen() override;

  PgxWizardModel& model() { return *model_; }
  ui::AppBar& appBar() { return appBar_; }
  PgxBreadcrumbs& breadcrumbs() { return breadcrumbs_; }
  // The view of the current step (question, selector or result).
  Gtk::Widget* stepView() { return stepView_; }
  const std::string& visibleBody() const { return visibleBody_; }

 protected:
  void on_map() override;

 private:
  void render();
  void renderAppBar();
  void renderStep();
  std::string stepKey() const;
  Gtk::Widget* buildStep();
  Gtk::Widget* buildErrorView();
  Gtk::Widget* buildLegacyLinks();
  Gtk::Widget* buildTopLevelQuestion();
  Gtk::Widget* buildDrugQuestion();
  Gtk::Widget* buildEnzymeQuestion();
  Gtk::Widget* buildAlertQuestion();
  Gtk::Widget* buildDrugTypeAhead(bool alertsOnly);
  Gtk::Widget* buildConditionSelector(bool alertsOnly);
  Gtk::Widget* buildEnzymeSelector();
  Gtk::Widget* buildResultsView();
  void showMessage(const PgxMessage& message);
  void openUrl(const std::string& url);
  void openLink(const std::string& url);
  void sendEmail();
  async::Task<void> openUrlTask(std::string url, bool tellWhenNot);
  void later(std::function<void()> action);

  std::string custID_;
  const PgxWizardContext& context_;
  std::unique_ptr<PgxWizardModel> model_;
  bool started_ = false;
  int appBarState_ = -1;
  std::string visibleBody_;
  std::string shownStepKey_;
  ui::AppBar appBar_;
  Gtk::Stack body_;
  ui::LoadingIndicator loading_;
  Gtk::Box errorSlot_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box wizard_{Gtk::ORIENTATION_VERTICAL};
  PgxBreadcrumbs breadcrumbs_;
  Gtk::Box stepSlot_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Widget* stepView_ = nullptr;
  PgxResultsTable* resultsTable_ = nullptr;
  async::TaskScope scope_{"PgxWizardScreen"};
};

}  // namespace ov
