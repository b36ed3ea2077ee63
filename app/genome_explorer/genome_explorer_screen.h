#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>
#include <string>

#include "app/genome_explorer/explorer_links.h"
#include "app/genome_explorer/explorer_sheet_context.h"
#include "app/genome_explorer/genome_explorer_model.h"
#include "app/genome_explorer/genome_share.h"
#include "platform/async/task_scope.h"
#include "ui/app_bar.h"

namespace ov {

struct AlmanixContext;
namespace settings {
class InstallationSettings;
}

// What the explorer screen needs of the application: its services and the browser.
struct GenomeExplorerContext {
  GenomeExplorerBackend backend;
  const settings::InstallationSettings& settings;
  // The supplement reference: supplements named in report texts open their cards.
  const AlmanixContext& almanix;
  std::function<async::Task<void>(Gtk::Widget& context, std::string url)> openUrl;
  // Where the share card is saved.
  SavePathChooser choosePath;
};

// "Explore Your Genome": every finding of one genome on a karyogram or as coverage bars, with
// panel and zygosity filters and the reasons why a panel is or is not on the map.
class GenomeExplorerScreen : public Gtk::Box {
 public:
  GenomeExplorerScreen(GenomeExplorerArguments arguments, GenomeExplorerContext context);
  ~GenomeExplorerScreen() override;

  GenomeExplorerModel& model() { return model_; }

  void openChromosome(const std::string& chrom, const GenomeFinding* focus = nullptr);
  void openGene(const std::string& gene);
  void openFinding(const GenomeFinding& finding);
  void openReport(const std::string& sourceId);
  void search();
  void startTour();
  void share();

 private:
  void scheduleRender();
  void render();
  void renderActions();
  Gtk::Widget* buildBody();
  Gtk::Widget* buildIntro();
  Gtk::Widget* buildFilters();
  Gtk::Widget* buildViewCard();
  Gtk::Widget* buildStatusCards();
  void showFocus(const GenomeExplorerModel::FocusOutcome& outcome);
  void push(Gtk::Widget& page, std::function<void()> onReturn = {});
  ExplorerSheetContext sheetContext() const;

  GenomeExplorerContext context_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::shared_ptr<const ExplorerLinks> links_;
  ui::AppBar appBar_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Widget* body_ = nullptr;
  sigc::connection pendingRender_;
  sigc::connection restoreScroll_;
  GenomeExplorerModel model_;
  async::TaskScope scope_{"GenomeExplorerScreen"};
};

}  // namespace ov
