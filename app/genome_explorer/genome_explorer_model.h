#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/genome_explorer/genome_explorer_services.h"
#include "app/genome_explorer/genome_link_target.h"
#include "app/genome_explorer/genome_search.h"
#include "platform/async/task_scope.h"

namespace ov {

// What the explorer is opened for: the genome and, from a genome link, a focus.
struct GenomeExplorerArguments {
  std::string custID;
  std::string accountType;
  AccountDetails details;
  ReportScreens reportScreens;
  std::optional<std::string> focusRsid;
  std::optional<std::string> focusGene;
  std::string sex;
};

enum class ExplorerShow { all, variants, twoCopies };
enum class ExplorerView { map, coverage };

// One card under the map: a source that is not on it, or the panels the account may add.
struct ExplorerStatusCard {
  enum class Action { none, openStore, openReport, refresh };
  std::uint32_t color = 0;
  std::string icon;
  std::string title;
  std::string body;
  std::string actionLabel;  // empty: no button
  Action action = Action::none;
  std::string sourceId;  // the source of a report card
};

// The explorer screen without its widgets: loading with the recent-results cache, the filters and
// every text and list the screen shows.
class GenomeExplorerModel {
 public:
  static constexpr const char* kLoadFailed = "Could not load your genome map. Please try again.";

  struct State {
    std::shared_ptr<const GenomeReference> reference;
    std::shared_ptr<const GenomeFindingsResult> result;
    std::optional<std::string> error;
    std::set<std::string> hidden;
    ExplorerShow show = ExplorerShow::all;
    ExplorerView view = ExplorerView::map;
    bool showGhosts = true;
  };

  // Where the focus of a genome link leads once the map is loaded.
  struct OpenChromosome {
    std::string chrom;
    const GenomeFinding* focus = nullptr;
  };
  struct OpenGene {
    std::string gene;
  };
  struct Message {
    std::string text;
  };
  using FocusOutcome = std::variant<std::monostate, OpenChromosome, OpenGene, Message>;

  GenomeExplorerModel(GenomeExplorerArguments arguments, GenomeExplorerBackend backend);

  const GenomeExplorerArguments& arguments() const { return arguments_; }
  const State& state() const { return state_; }

  // The first load (recent results allowed), then the focus.
  void start();
  // Reads every source again ("Retry", "Refresh", back from a report).
  void reload();

  std::function<void()> onChanged;
  std::function<void(const FocusOutcome&)> onFocus;

  // Filters.
  void setSourceShown(const std::string& sourceId, bool shown);
  void setShow(ExplorerShow show);
  void setView(ExplorerView view);
  void setShowGhosts(bool show);
  // A panel search hit: the map with only that loaded panel's pins.
  void showOnlyPanel(const std::string& sourceId);

  // Derived from the state.
  bool isVisible(const GenomeFinding& finding) const;
  std::vector<GenomeFinding> visible() const;
  const std::vector<GenomeFinding>& allFindings() const;
  std::vector<const GenomeReportSource*> ghostSources() const;
  std::vector<std::pair<std::string, std::vector<GhostBand>>> ghosts() const;
  std::map<std::string, int> lockedByChrom() const;
  std::map<std::string, int> pendingByChrom() const;
  std::vector<ReportLoadState> loadedStates() const;
  bool anyLoaded() const { return !loadedStates().empty(); }
  bool hasFindings() const { return state_.result && !state_.result->findings.empty(); }
  // The SNPs of a source on the reference's locked-count table.
  int sourceTotal(const std::string& sourceId) const;
  // Source ids the account has (neither locked nor not for whole-genome data).
  std::set<std::string> ownedSources() const;

  std::string headline() const;
  std::string subline() const;
  std::vector<ExplorerStatusCard> statusCards() const;
  // Whether a report screen can be opened for the source.
  bool reportScreenExists(const std::string& sourceId) const;
  // "Take the tour": some finding has alleles.
  bool canTour() const;

  // "Surprise me": a visible finding carrying a variant (any visible one when none does).
  const GenomeFinding* surprise();
  // Where a genome link's focus leads.
  FocusOutcome focusOutcome() const;
  // The loaded findings prepared for the search: made on first use after each load, then shared
  // by every query and search page until the next one. Null while nothing is loaded.
  std::shared_ptr<const GenomeSearchIndex> searchIndex() const;

 private:
  async::Task<void> load(bool useRecent);
  async::Task<void> startThenFocus();
  void changed();

  GenomeExplorerArguments arguments_;
  GenomeExplorerBackend backend_;
  State state_;
  // Each load takes the next number; only the newest one applies its result.
  std::uint64_t generation_ = 0;
  mutable std::shared_ptr<const GenomeSearchIndex> searchIndex_;
  mutable const GenomeFindingsResult* indexed_ = nullptr;
  std::mt19937 random_{std::random_device{}()};
  async::TaskScope scope_{"GenomeExplorer"};
};

}  // namespace ov
