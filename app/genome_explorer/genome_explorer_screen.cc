/*
 * Draws the genome explorer as a GTK page and turns clicks into model calls, sheets or further
 * pages. The model holds the state: when it changes, it calls back and one idle render rebuilds
 * the app bar's actions and the whole body from that state. Widget handlers therefore change the
 * model and leave the redraw to that render. Chromosome, search and report pages are all handed to
 * the navigator through one method. Callbacks that can outlive the screen hold a weak reference to
 * alive_ and do nothing once it has expired.
 */
#include "app/genome_explorer/genome_explorer_screen.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/spinner.h>
#include <gtkmm/switch.h>
#include <gtkmm/togglebutton.h>

#include <set>

#include "app/genome_explorer/band_info.h"
#include "app/genome_explorer/chromosome_screen.h"
#include "app/genome_explorer/explorer_widgets.h"
#include "app/genome_explorer/finding_sheet.h"
#include "app/genome_explorer/genome_coverage_view.h"
#include "app/genome_explorer/genome_gene_view.h"
#include "app/genome_explorer/genome_pin_legend.h"
#include "app/genome_explorer/genome_search_page.h"
#include "app/genome_explorer/genome_style.h"
#include "app/genome_explorer/genome_term_chip.h"
#include "app/genome_explorer/genome_tour_card.h"
#include "app/genome_explorer/ghost_band_sheet.h"
#include "app/genome_explorer/karyogram_view.h"
#include "app/genome_explorer/report_screen_for.h"
#include "platform/settings/installation_settings.h"
#include "ui/card.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/navigator.h"
#include "ui/segmented_button.h"
#include "ui/snackbar_host.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

using explorer_widgets::TextKind;

// The bottom margin is what keeps stacked cards apart, because the columns that hold them have a
// spacing of 0.
Gtk::Widget* card(Gtk::Widget& child, ui::CardStyle style = {}) {
  auto* shown = Gtk::make_managed<ui::Card>(child, style);
  shown->set_margin_bottom(10);
  return shown;
}

// Searches depth first, starting with the root itself, and returns the first match or null. If two
// widgets had the same name, the earlier one would win, so a name used to find a widget again has
// to be unique in the body.
Gtk::Widget* findNamed(Gtk::Widget& root, const std::string& name) {
  if (root.get_name() == name)
    return &root;
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Widget* found = findNamed(*child, name))
        return found;
    }
  }
  return nullptr;
}

}  // namespace

// The model takes its backend from context_, not from the parameter, which has been moved from by
// then. This relies on context_ being declared before model_ in the class, as members are built in
// that order.
GenomeExplorerScreen::GenomeExplorerScreen(GenomeExplorerArguments arguments,
                                           GenomeExplorerContext context)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      context_(std::move(context)),
      appBar_("Explore Your Genome"),
      model_(std::move(arguments), context_.backend) {
  set_name("genome-explorer");
  ui::addClasses(*this, {"ov-page"});
  // Sheets and pages get a share in links_ and may still hold it when this screen is gone, so
  // opening an address checks alive_ before it touches the context or the scope.
  links_ = std::make_shared<const ExplorerLinks>(
      context_.settings, [this, alive = std::weak_ptr<int>(alive_)](std::string url) {
        if (!alive.expired() && context_.openUrl)
          scope_.spawn(context_.openUrl(*this, std::move(url)));
      });
  pack_start(appBar_, Gtk::PACK_SHRINK);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  model_.onChanged = [this] { scheduleRender(); };
  model_.onFocus = [this](const GenomeExplorerModel::FocusOutcome& outcome) {
    // After the first frame of the loaded map, like a person following the link would see it.
    Glib::signal_idle().connect_once([this, alive = std::weak_ptr<int>(alive_), outcome] {
      // connect_once gives back no connection that the destructor could cut, so the handler itself
      // finds out whether the screen still exists.
      if (!alive.expired())
        showFocus(outcome);
    });
  };
  // Puts up a first body before any loading: while the model has neither a result nor an error,
  // that is the spinner.
  render();
  show_all();
  // Comes last, so that both callbacks are in place and a body is shown whenever the model first
  // reports something.
  model_.start();
}

// Both handlers capture a bare this and do not look at alive_, so they have to be cut here. A
// queued render would otherwise run on a destroyed screen.
GenomeExplorerScreen::~GenomeExplorerScreen() {
  pendingRender_.disconnect();
  restoreScroll_.disconnect();
}

// Model changes come from handlers of the widgets that a render replaces: render once, later.
void GenomeExplorerScreen::scheduleRender() {
  if (pendingRender_.connected())
    return;
  // Returning false removes the idle source. Three model changes made before the loop is idle give
  // one render, which shows the state after the third.
  pendingRender_ = Glib::signal_idle().connect([this] {
    render();
    return false;
  });
}

// Replaces the whole body and carries over two things that the old widgets hold: the name of the
// focused widget and the scroll offset. Both have to be read before the old body is removed.
void GenomeExplorerScreen::render() {
  // A direct call makes a queued render superfluous. With the connection cut first, a model change
  // made during this render can queue another one instead of being taken for already scheduled.
  pendingRender_.disconnect();
  renderActions();
  std::string focusedName;
  // Until the screen sits in a window, as during the constructor's call, the cast gives null and
  // no focus is remembered.
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) {
    if (Gtk::Widget* focused = window->get_focus();
        focused != nullptr && body_ != nullptr && focused->is_ancestor(*body_))
      focusedName = focused->get_name();
  }
  const double scrolled = scroller_.get_vadjustment()->get_value();
  // body_ is null only on the first render. The old body is managed and belongs to its container,
  // so nothing may use a pointer into it after the removal; that is why the focus is kept as a
  // name.
  if (body_ != nullptr)
    scroller_.remove();
  body_ = buildBody();
  scroller_.add(*body_);
  body_->show_all();
  // The new body is measured later: until then the old place may lie past the page's end.
  restoreScroll_.disconnect();
  const Glib::RefPtr<Gtk::Adjustment> adjustment = scroller_.get_vadjustment();
  adjustment->set_value(scrolled);
  // The adjustment clamps a value to its upper bound minus the page size. With an old offset of
  // 900, an upper bound of 1000 and a page of 600, the value becomes 400; as 400 is below 900, a
  // handler waits for new bounds and tries again.
  if (adjustment->get_value() < scrolled) {
    restoreScroll_ = adjustment->signal_changed().connect([this, scrolled] {
      const Glib::RefPtr<Gtk::Adjustment> measured = scroller_.get_vadjustment();
      measured->set_value(scrolled);
      // While the page stays too short, the handler remains connected and puts the view at the
      // page's end on each change of the bounds. The next render or the destructor cuts it.
      if (measured->get_value() >= scrolled)
        restoreScroll_.disconnect();
    });
  }
  // Keyboard users keep their place when a chip or a choice rebuilds the page.
  if (!focusedName.empty() && focusedName.rfind("Gtk", 0) != 0) {
    // The old widget is gone, so its successor is found by name: a focused source chip leads to
    // the new chip with the same source id. If the new body has no such widget, nothing is focused
    // here.
    if (Gtk::Widget* again = findNamed(*body_, focusedName))
      again->grab_focus();
  }
}

void GenomeExplorerScreen::renderActions() {
  // Which actions exist depends on the state, so they are all dropped and added again in the order
  // search, help, share.
  appBar_.clearActions();
  if (model_.hasFindings())
    appBar_.addAction("search", "Search", [this] { search(); });
  if (model_.state().reference) {
    appBar_.addAction("help_outline", "What am I looking at?", [this] {
      // Looked up again at the click, because the state may have moved on since the action was
      // added, with the render that would remove it still queued.
      if (model_.state().reference)
        showChromosomeAnatomy(*this, *model_.state().reference, links_);
    });
  }
  if (model_.hasFindings())
    appBar_.addAction("share", "Share your map", [this] { share(); });
}

// Picks one of three bodies, and the order matters: an error comes first and hides a result the
// state may still hold, then a missing result counts as loading, and only then is the full page
// built.
Gtk::Widget* GenomeExplorerScreen::buildBody() {
  const auto& state = model_.state();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_start(16);
  column->set_margin_end(16);
  column->set_margin_top(12);
  column->set_margin_bottom(24);
  if (state.error) {
    column->set_valign(Gtk::ALIGN_CENTER);
    auto* message = explorer_widgets::label(*state.error);
    message->set_justify(Gtk::JUSTIFY_CENTER);
    message->set_xalign(0.5);
    column->pack_start(*message, Gtk::PACK_SHRINK);
    auto* retry = Gtk::make_managed<Gtk::Button>("Retry");
    retry->set_name("explorer-retry");
    ui::addClasses(*retry, {"ov-filled-button"});
    retry->set_halign(Gtk::ALIGN_CENTER);
    retry->set_margin_top(12);
    retry->signal_clicked().connect([this] { model_.reload(); });
    column->pack_start(*retry, Gtk::PACK_SHRINK);
    return column;
  }
  if (!state.result) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(32, 32);
    spinner->start();
    spinner->set_valign(Gtk::ALIGN_CENTER);
    spinner->set_halign(Gtk::ALIGN_CENTER);
    spinner->set_vexpand(true);
    spinner->get_accessible()->set_name("Loading your genome map");
    column->pack_start(*spinner, Gtk::PACK_EXPAND_WIDGET);
    return column;
  }
  column->pack_start(*buildIntro(), Gtk::PACK_SHRINK);
  if (model_.hasFindings()) {
    // A button styled as a search field: it takes no text itself and only opens the search page.
    // It is left out when a load brought no findings, since search() would return at once.
    auto* lookAlike = Gtk::make_managed<Gtk::Button>();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->pack_start(*Gtk::make_managed<ui::Icon>("search", 20, ui::palette::kTextGrey),
                    Gtk::PACK_SHRINK);
    auto* hint = Gtk::make_managed<Gtk::Label>("Search a gene, SNP ID or word from your panels");
    ui::addClasses(*hint, {"ov-muted"});
    // Wraps so that the field narrows with a phone-wide window.
    hint->set_line_wrap(true);
    hint->set_xalign(0);
    row->pack_start(*hint, Gtk::PACK_EXPAND_WIDGET);
    lookAlike->add(*row);
    lookAlike->set_name("explorer-search");
    ui::addClasses(*lookAlike, {"ov-search"});
    lookAlike->set_margin_bottom(10);
    lookAlike->signal_clicked().connect([this] { search(); });
    column->pack_start(*lookAlike, Gtk::PACK_SHRINK);
  }
  if (Gtk::Widget* filters = buildFilters())
    column->pack_start(*filters, Gtk::PACK_SHRINK);
  column->pack_start(*buildViewCard(), Gtk::PACK_SHRINK);
  column->pack_start(*buildStatusCards(), Gtk::PACK_SHRINK);
  auto* footnote = explorer_widgets::label(
      "Positions use the GRCh38 human reference. X and Y are drawn for everyone. \"Variant\" means "
      "a letter that differs from the reference genome; it is not good or bad on its own, and your "
      "reports explain what it means for you. Not a diagnosis.",
      TextKind::small);
  footnote->set_margin_top(6);
  column->pack_start(*footnote, Gtk::PACK_SHRINK);
  return column;
}

Gtk::Widget* GenomeExplorerScreen::buildIntro() {
  auto* intro = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  auto* headline = explorer_widgets::label(model_.headline(), TextKind::heading);
  headline->set_name("explorer-headline");
  intro->pack_start(*headline, Gtk::PACK_SHRINK);
  intro->pack_start(*explorer_widgets::label(model_.subline()), Gtk::PACK_SHRINK);
  // The flag tells the legend whether there are ghost bands at this render. The map gets its bands
  // from the same call, and both are built anew each time, so legend and map agree.
  auto* legend = Gtk::make_managed<GenomePinLegend>(!model_.ghosts().empty());
  legend->set_margin_top(6);
  intro->pack_start(*legend, Gtk::PACK_SHRINK);
  auto* chips = Gtk::make_managed<ui::WrapBox>(8, 8);
  chips->set_margin_top(4);
  for (const char* term : {"chromosome", "variant", "reference_genome"})
    chips->add(*Gtk::make_managed<GenomeTermChip>(term, links_));
  intro->pack_start(*chips, Gtk::PACK_SHRINK);
  return card(*intro);
}

// Returns null when no source is loaded, as there is nothing to filter then; the caller has to
// check before packing it.
Gtk::Widget* GenomeExplorerScreen::buildFilters() {
  if (!model_.anyLoaded())
    return nullptr;
  auto* filters = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  filters->set_margin_bottom(10);
  auto* chips = Gtk::make_managed<ui::WrapBox>(8, 8);
  for (const ReportLoadState& loaded : model_.loadedStates()) {
    // Copied because the chip's handler needs the id long after the loop and its list of states
    // are gone.
    const std::string id = loaded.source->id;
    auto* chip = Gtk::make_managed<Gtk::ToggleButton>();
    chip->set_name("source-chip-" + id);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    row->pack_start(*explorer_widgets::dot(loaded.source->color), Gtk::PACK_SHRINK);
    const std::string text = loaded.source->label + " (" + std::to_string(loaded.snpCount) + ")";
    row->pack_start(*Gtk::make_managed<Gtk::Label>(text), Gtk::PACK_SHRINK);
    chip->add(*row);
    // The chip contains a box with a dot and a label instead of a label of its own, so the text is
    // set explicitly for screen readers.
    chip->get_accessible()->set_name(text);
    // The state stores what is hidden, so a source is shown unless its id is in that set. The chip
    // is set before its handler is connected; the other way round, building the page would itself
    // report a toggle to the model.
    chip->set_active(!model_.state().hidden.contains(id));
    ui::addClasses(*chip, {"ov-chip"});
    chip->signal_toggled().connect(
        [this, chip, id] { model_.setSourceShown(id, chip->get_active()); });
    chips->add(*chip);
  }
  filters->pack_start(*chips, Gtk::PACK_SHRINK);

  // The segments must keep the order of ExplorerShow, because the index is cast to the enum and
  // back: all is 0, variants 1, twoCopies 2. A click on the third segment gives 2 and so asks for
  // two copies.
  auto* show = Gtk::make_managed<ui::SegmentedButton>(
      std::vector<ui::Segment>{{"All", ""}, {"Variants", ""}, {"Two copies", ""}},
      static_cast<int>(model_.state().show));
  show->set_name("explorer-show");
  show->set_hexpand(true);
  show->signal_changed().connect(
      [this](int index) { model_.setShow(static_cast<ExplorerShow>(index)); });
  filters->pack_start(*show, Gtk::PACK_SHRINK);

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* tour = explorer_widgets::iconButton("explore", "Take the tour", "ov-outlined-button");
  tour->set_name("explorer-tour");
  tour->set_sensitive(model_.canTour());
  tour->signal_clicked().connect([this] { startTour(); });
  buttons->pack_start(*tour, Gtk::PACK_SHRINK);
  auto* surprise = explorer_widgets::iconButton("casino", "Surprise me", "ov-outlined-button");
  surprise->set_name("explorer-surprise");
  // The pick comes from the visible findings, so the button is off when the filters leave none.
  // This is settled while building; a filter change leads to a render that settles it again.
  surprise->set_sensitive(!model_.visible().empty());
  surprise->signal_clicked().connect([this] {
    if (const GenomeFinding* picked = model_.surprise())
      openChromosome(picked->chrom, picked);
  });
  buttons->pack_start(*surprise, Gtk::PACK_SHRINK);
  filters->pack_start(*buttons, Gtk::PACK_SHRINK);
  return filters;
}

Gtk::Widget* GenomeExplorerScreen::buildViewCard() {
  auto* view = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  // Here too the order is tied to the enum: index 0 is ExplorerView::map and 1 is
  // ExplorerView::coverage.
  auto* choice = Gtk::make_managed<ui::SegmentedButton>(
      std::vector<ui::Segment>{{"Map", ""}, {"Coverage", ""}},
      static_cast<int>(model_.state().view));
  choice->set_name("explorer-view");
  choice->set_halign(Gtk::ALIGN_CENTER);
  choice->signal_changed().connect(
      [this](int index) { model_.setView(static_cast<ExplorerView>(index)); });
  view->pack_start(*choice, Gtk::PACK_SHRINK);
  if (model_.state().view == ExplorerView::map) {
    KaryogramView::Handlers handlers;
    handlers.onChromosome = [this](const std::string& chrom) { openChromosome(chrom); };
    handlers.onFinding = [this](const GenomeFinding& finding) { openFinding(finding); };
    // The sheet's callback can run after this handler has returned, when the band reference may no
    // longer hold, so it keeps its own copy of the chromosome name.
    handlers.onGhost = [this](const GhostBand& band) {
      showGhostBand(*this, band, model_.arguments().custID, links_,
                    [this, chrom = band.chrom] { openChromosome(chrom); });
    };
    view->pack_start(*Gtk::make_managed<KaryogramView>(model_.state().reference, model_.visible(),
                                                       model_.ghosts(), std::move(handlers)),
                     Gtk::PACK_SHRINK);
  } else {
    // Coverage is given all loaded findings and the map only the visible ones, so the panel chips
    // and the variant choice change the map but not what these bars are built from.
    view->pack_start(*Gtk::make_managed<GenomeCoverageView>(
                         model_.allFindings(), model_.pendingByChrom(), model_.lockedByChrom(),
                         model_.arguments().accountType,
                         [this](const std::string& chrom) { openChromosome(chrom); }, links_),
                     Gtk::PACK_SHRINK);
  }
  return card(*view);
}

Gtk::Widget* GenomeExplorerScreen::buildStatusCards() {
  auto* cards = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  for (const ExplorerStatusCard& status : model_.statusCards()) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    auto* icon = Gtk::make_managed<ui::Icon>(status.icon, 24, ui::Rgba::fromArgb(status.color));
    icon->set_valign(Gtk::ALIGN_START);
    row->pack_start(*icon, Gtk::PACK_SHRINK);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    texts->pack_start(*explorer_widgets::label(status.title, TextKind::semiBold), Gtk::PACK_SHRINK);
    texts->pack_start(*explorer_widgets::label(status.body), Gtk::PACK_SHRINK);
    row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    if (!status.actionLabel.empty()) {
      auto* action = Gtk::make_managed<Gtk::Button>(status.actionLabel);
      action->set_valign(Gtk::ALIGN_CENTER);
      ui::addClasses(*action, {"ov-text-button"});
      // Captures the whole card by value, since the list it comes from is gone once the cards are
      // built.
      action->signal_clicked().connect([this, status] {
        switch (status.action) {
          case ExplorerStatusCard::Action::openStore:
            links_->open(
                links_->storeAddress(model_.arguments().custID, "app_explorer_more_panels"));
            break;
          case ExplorerStatusCard::Action::openReport:
            openReport(status.sourceId);
            break;
          case ExplorerStatusCard::Action::refresh:
            model_.reload();
            break;
          case ExplorerStatusCard::Action::none:
            break;
        }
      });
      row->pack_start(*action, Gtk::PACK_SHRINK);
    }
    ui::CardStyle style;
    style.border = ui::Rgba::fromArgb(status.color).withAlpha(0.4);
    cards->pack_start(*card(*row, style), Gtk::PACK_SHRINK);
  }
  // The row has to stay while the switch is off, or there would be no way to turn the ghosts on
  // again. The condition therefore asks for ghost sources and not for the switch's own setting.
  if (!model_.ghostSources().empty()) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto* title = explorer_widgets::label("Show panels you have not unlocked");
    texts->pack_start(*title, Gtk::PACK_SHRINK);
    texts->pack_start(
        *explorer_widgets::label("Gold on the map and coverage bars", TextKind::small),
        Gtk::PACK_SHRINK);
    row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    auto* toggle = Gtk::make_managed<Gtk::Switch>();
    toggle->set_name("explorer-show-ghosts");
    toggle->set_valign(Gtk::ALIGN_CENTER);
    // Set before the handler is connected, so that building the row does not count as a change by
    // the user.
    toggle->set_active(model_.state().showGhosts);
    toggle->get_accessible()->set_name("Show panels you have not unlocked");
    toggle->property_active().signal_changed().connect(
        [this, toggle] { model_.setShowGhosts(toggle->get_active()); });
    row->pack_start(*toggle, Gtk::PACK_SHRINK);
    row->set_margin_top(4);
    cards->pack_start(*row, Gtk::PACK_SHRINK);
  }
  return cards;
}

// An outcome without a target matches no branch and does nothing. A message is dropped when the
// screen has no snackbar host.
void GenomeExplorerScreen::showFocus(const GenomeExplorerModel::FocusOutcome& outcome) {
  if (const auto* chromosome = std::get_if<GenomeExplorerModel::OpenChromosome>(&outcome)) {
    openChromosome(chromosome->chrom, chromosome->focus);
  } else if (const auto* gene = std::get_if<GenomeExplorerModel::OpenGene>(&outcome)) {
    openGene(gene->gene);
  } else if (const auto* message = std::get_if<GenomeExplorerModel::Message>(&outcome)) {
    if (ui::SnackbarHost* host = ui::SnackbarHost::of(*this))
      host->show(message->text);
  }
}

// Takes over the page, which must be newly made on the heap and not yet in a container; the caller
// may not use it afterwards. onReturn runs when the page is left, whatever result it gives, but
// not if this screen has gone by then.
void GenomeExplorerScreen::push(Gtk::Widget& page, std::function<void()> onReturn) {
  ui::Navigator* navigator = ui::Navigator::of(*this);
  if (navigator == nullptr) {
    // Without a navigator no container will ever own the page, managed or not, so it is deleted
    // here.
    delete &page;
    return;
  }
  navigator->push(page, [alive = std::weak_ptr<int>(alive_), onReturn](const std::any&) {
    if (!alive.expired() && onReturn)
      onReturn();
  });
}

// Put together afresh for each page or sheet, so that each starts with the reference the state
// holds at that moment.
ExplorerSheetContext GenomeExplorerScreen::sheetContext() const {
  const GenomeExplorerArguments& arguments = model_.arguments();
  return {arguments.custID,
          arguments.accountType,
          model_.state().reference,
          arguments.reportScreens,
          context_.backend.newReportScreen,
          links_,
          context_.almanix};
}

// Does nothing without a reference or for a chromosome that the reference lacks, so callers can
// pass on a name from a link or a hit unchecked.
void GenomeExplorerScreen::openChromosome(const std::string& chrom, const GenomeFinding* focus) {
  if (!model_.state().reference || model_.state().reference->chromosome(chrom) == nullptr)
    return;
  ChromosomeScreenArguments arguments;
  arguments.chrom = chrom;
  arguments.reference = model_.state().reference;
  arguments.findings = model_.visible();
  if (focus != nullptr) {
    arguments.focus = *focus;
    // A focus from a search hit, a link or the tour may be hidden by the filters. It is then added
    // to the list: with 12 visible findings and a hidden focus, the page gets 13. A visible focus
    // is already among them and is not added twice.
    if (!model_.isVisible(*focus))
      arguments.findings.push_back(*focus);
  }
  arguments.custID = model_.arguments().custID;
  arguments.accountType = model_.arguments().accountType;
  arguments.reportScreens = model_.arguments().reportScreens;
  arguments.allFindings = model_.allFindings();
  // Only the bands of this chromosome are passed on; with no matching entry the page's ghosts stay
  // as they were default-made.
  for (auto& [ghostChrom, bands] : model_.ghosts()) {
    if (ghostChrom == chrom)
      arguments.ghosts = bands;
  }
  const std::set<std::string> owned = model_.ownedSources();
  arguments.ownedSources = owned;
  arguments.ghostSources = model_.ghostSources();
  push(*Gtk::make_managed<ChromosomeScreen>(std::move(arguments), sheetContext()));
}

// Works on all loaded findings, so the filters do not thin out a gene. Choosing a finding opens
// its chromosome with that finding as the focus.
void GenomeExplorerScreen::openGene(const std::string& gene) {
  showGeneView(*this, sheetContext(), model_.allFindings(), gene,
               [this, alive = std::weak_ptr<int>(alive_)](const GenomeFinding& finding) {
                 if (!alive.expired())
                   openChromosome(finding.chrom, &finding);
               });
}

void GenomeExplorerScreen::openFinding(const GenomeFinding& finding) {
  showFindingSheet(*this, sheetContext(), finding, model_.allFindings());
}

// There are two ways to have no screen: no builder for the source, or a builder that returns null.
// In both cases nothing opens.
void GenomeExplorerScreen::openReport(const std::string& sourceId) {
  const GenomeExplorerArguments& arguments = model_.arguments();
  const ReportScreenBuilder builder =
      reportScreenFor(sourceId, arguments.custID, arguments.accountType, arguments.reportScreens,
                      context_.backend.newReportScreen);
  if (!builder)
    return;
  // Leaving the report reads every source again. The callback can capture a bare this because push
  // checks alive_ before calling it.
  if (Gtk::Widget* screen = builder())
    push(*screen, [this] { model_.reload(); });
}

void GenomeExplorerScreen::search() {
  if (!model_.hasFindings())
    return;
  // Only loaded sources are offered, because a panel hit narrows the map to that panel's pins.
  std::vector<const GenomeReportSource*> loaded;
  for (const ReportLoadState& state : model_.loadedStates())
    loaded.push_back(state.source);
  push(*Gtk::make_managed<GenomeSearchPage>(
      model_.searchIndex(), std::move(loaded),
      [this, alive = std::weak_ptr<int>(alive_)](const GenomeSearchHit& hit) {
        if (alive.expired())
          return;
        // The three kinds of hit end differently: a gene opens its view, an SNP opens its
        // chromosome with the finding in focus, and a panel opens nothing but changes the filters,
        // which the next render shows.
        if (const auto* gene = std::get_if<GeneHit>(&hit))
          openGene(gene->gene);
        else if (const auto* snp = std::get_if<SnpHit>(&hit))
          openChromosome(snp->finding->chrom, snp->finding);
        else if (const auto* panel = std::get_if<PanelHit>(&hit))
          model_.showOnlyPanel(panel->source->id);
      }));
}

void GenomeExplorerScreen::startTour() {
  if (!model_.state().result || !model_.state().reference)
    return;
  std::vector<TourStop> stops = buildGenomeTour(model_.allFindings(), *model_.state().reference);
  if (stops.empty())
    return;
  // The tour receives the result as a shared pointer, so it can keep the findings alive if a
  // reload replaces the state's result while it is open.
  showGenomeTour(
      *this, std::move(stops), model_.state().result, links_,
      [this, alive = std::weak_ptr<int>(alive_)](const std::string& chrom,
                                                 const GenomeFinding* finding) {
        if (!alive.expired())
          openChromosome(chrom, finding);
      },
      [this, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.expired())
          model_.setView(ExplorerView::coverage);
      });
}

void GenomeExplorerScreen::share() {
  if (!model_.hasFindings() || !model_.state().reference)
    return;
  // Shares all loaded findings, whatever the filters hide. The dialog's tasks are spawned in this
  // screen's scope, so they are tied to the screen and not to the dialog.
  showGenomeShareDialog(*this, model_.state().reference, model_.allFindings(),
                        context_.settings.webSiteHost(), context_.choosePath,
                        [this](async::Task<void> task) { scope_.spawn(std::move(task)); });
}

}  // namespace ov
