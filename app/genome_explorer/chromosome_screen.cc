/*
 * Shows one chromosome as a zoomable track above a list of findings, with model_ holding the
 * visible window, the selection and the texts. Buttons, wheel and gestures change the model's
 * window and then call viewChanged(), which redraws at once and rebuilds the slower parts after a
 * pause. Drawing, taps and the invisible stack buttons take their positions from model_.layout(),
 * so they agree for the same width and window. Callbacks that can run after the screen is gone
 * check the weak pointer to alive_ or are tracked or disconnected.
 */
#include "app/genome_explorer/chromosome_screen.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/separator.h>

#include <cmath>

#include "app/genome_explorer/band_info.h"
#include "app/genome_explorer/explorer_widgets.h"
#include "app/genome_explorer/finding_sheet.h"
#include "app/genome_explorer/gene_findings.h"
#include "app/genome_explorer/genome_gene_view.h"
#include "app/genome_explorer/genome_painter.h"
#include "app/genome_explorer/genome_popup.h"
#include "app/genome_explorer/ghost_band_sheet.h"
#include "app/genome_explorer/track_painter.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/modal_layer.h"
#include "ui/paint_colour.h"

namespace ov {

namespace {

using explorer_widgets::TextKind;

// Names a stack for tooltips and screen readers, counting genes once in order of appearance. Pins
// of genes A, B and A give "A +1: 3 SNPs at" and the position of the first pin. The stack must not
// be empty, as front() is read without a test.
std::string stackName(const TrackLayout::Stack& stack) {
  std::vector<std::string> genes;
  for (const TrackLayout::Pin& pin : stack) {
    if (std::find(genes.begin(), genes.end(), pin.finding->gene) == genes.end())
      genes.push_back(pin.finding->gene);
  }
  std::string name = genes.front();
  if (genes.size() > 1)
    name += " +" + std::to_string(genes.size() - 1);
  name += ": " + std::to_string(stack.size()) + (stack.size() == 1 ? " SNP" : " SNPs");
  name += " at " + GenomeStyle::formatPos(stack.front().finding->pos);
  return name;
}

Gtk::Widget* panelRow(const GenomeReportSource& source, const std::string& note) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->pack_start(*explorer_widgets::dot(source.color), Gtk::PACK_SHRINK);
  row->pack_start(*explorer_widgets::label(source.label, TextKind::semiBold), Gtk::PACK_SHRINK);
  auto* text = explorer_widgets::label(note, TextKind::muted);
  ui::setWidgetCss(*text, "font-size: 13px;");
  row->pack_start(*text, Gtk::PACK_SHRINK);
  return row;
}

}  // namespace

// Reads owner.model_ while the screen is still being constructed, so model_ has to be declared
// before track_ in the class.
ChromosomeScreen::Track::Track(ChromosomeScreen& owner) : owner_(owner) {
  set_size_request(-1, static_cast<int>(TrackLayout::kHeight));
  get_accessible()->set_name("Chromosome " + owner.model_.arguments().chrom + " track");
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::SCROLL_MASK |
             Gdk::SMOOTH_SCROLL_MASK | Gdk::POINTER_MOTION_MASK | Gdk::TOUCH_MASK);
}

bool ChromosomeScreen::Track::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  ui::paintInThemeVariant(cr);
  genome_painter::setColor(cr->cobj(), GenomeStyle::white);
  cr->paint();
  // Worked out afresh for the current width at each draw, so a resize or a zoom needs no cached
  // layout to be cleared.
  const TrackLayout layout = owner_.model_.layout(get_allocated_width());
  paintTrack(cr->cobj(), layout, owner_.model_.selected(), texts_);
  return true;
}

ChromosomeScreen::ChromosomeScreen(ChromosomeScreenArguments arguments,
                                   ExplorerSheetContext context)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      model_(std::move(arguments)),
      context_(std::move(context)),
      appBar_("Chromosome " + model_.arguments().chrom),
      track_(*this),
      hint_(
          "Pinch or scroll to zoom, drag to move, tap the small overview to jump, tap a band to "
          "learn about it.") {
  set_name("chromosome-screen");
  ui::addClasses(*this, {"ov-page"});
  ui::setWidgetCss(*this, "background: #F7FAFA;");
  appBar_.addAction("help_outline", "What am I looking at?", [this] {
    showChromosomeAnatomy(*this, *context_.reference, context_.links, model_.arguments().chrom);
  });
  appBar_.addAction("zoom_out", "Zoom out", [this] {
    // A factor above 1 shows more of the chromosome and one below 1 shows less; 2 here and 0.5
    // below undo each other.
    model_.window().zoomBy(2);
    viewChanged();
  });
  appBar_.addAction("zoom_in", "Zoom in", [this] {
    model_.window().zoomBy(0.5);
    viewChanged();
  });
  appBar_.addAction("fullscreen", "Whole chromosome", [this] {
    model_.window().setView(0, model_.window().length());
    viewChanged();
  });
  pack_start(appBar_, Gtk::PACK_SHRINK);

  range_.set_xalign(0);
  range_.set_name("chromosome-range");
  ui::setWidgetCss(range_, "font-weight: 600; color: #37474F;");
  count_.set_xalign(1);
  ui::setWidgetCss(count_, "font-size: 12px; color: " + ui::palette::kTextGrey.css() + ";");
  header_.pack_start(range_, Gtk::PACK_EXPAND_WIDGET);
  header_.pack_start(count_, Gtk::PACK_SHRINK);
  header_.set_margin_start(16);
  header_.set_margin_end(16);
  header_.set_margin_top(8);
  pack_start(header_, Gtk::PACK_SHRINK);

  trackOverlay_.add(track_);
  // Passing false connects ahead of the overlay's default placement, which would otherwise
  // position the stack buttons by their alignment.
  trackOverlay_.signal_get_child_position().connect(
      sigc::mem_fun(*this, &ChromosomeScreen::childPosition), false);
  pack_start(trackOverlay_, Gtk::PACK_SHRINK);

  hint_.set_line_wrap(true);
  hint_.set_xalign(0);
  hint_.set_margin_start(16);
  hint_.set_margin_end(16);
  ui::setWidgetCss(hint_, "font-size: 11px; color: " + ui::palette::kTextGrey.css() + ";");
  pack_start(hint_, Gtk::PACK_SHRINK);
  auto* divider = Gtk::make_managed<Gtk::Separator>();
  divider->set_margin_top(6);
  pack_start(*divider, Gtk::PACK_SHRINK);
  list_.set_selection_mode(Gtk::SELECTION_SINGLE);
  list_.set_name("chromosome-findings");
  list_.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
    // The row's index is looked up in model_.here(), while buildList() fills the list from
    // model_.listRows(), so the two must keep the same order. The range test covers a list that is
    // out of step with the model.
    const auto rows = model_.here();
    const int index = row->get_index();
    if (index < 0 || index >= static_cast<int>(rows.size()))
      return;
    const GenomeFinding& finding = *rows[index];
    model_.zoomToFinding(finding);
    // The list is rebuilt later by the timer, so the activated row is not removed in the middle of
    // its own signal.
    viewChanged();
    openFinding(finding);
  });
  listScroller_.add(list_);
  listScroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  pack_start(listScroller_, Gtk::PACK_EXPAND_WIDGET);

  // Wheel: down zooms out, anything else zooms in, around the pointer.
  track_.signal_scroll_event().connect([this](GdkEventScroll* event) {
    double dy = 0;
    // Just the sign of dy matters, so a smooth scroll event moves one full step whatever its size.
    // A purely sideways smooth scroll has dy 0 and is swallowed without zooming.
    if (event->direction == GDK_SCROLL_SMOOTH)
      dy = event->delta_y;
    else
      dy = event->direction == GDK_SCROLL_DOWN ? 1 : -1;
    if (dy == 0)
      return true;
    // The factors 1.25 and 0.8 are inverses, so one step out and one step in bring back the same
    // span, unless the window limits it.
    model_.window().zoomBy(dy > 0 ? 1.25 : 0.8, TrackWindow::fraction(event->x, trackWidth()));
    viewChanged();
    return true;
  });
  zoom_ = Gtk::GestureZoom::create(track_);
  zoom_->signal_begin().connect([this](GdkEventSequence*) {
    // Set while two fingers are down, so the drag gesture on the same track neither pans nor takes
    // the release for a tap.
    pinching_ = true;
    double x = 0;
    double y = 0;
    if (zoom_->get_bounding_box_center(x, y))
      model_.window().beginGesture(x, trackWidth());
  });
  zoom_->signal_scale_changed().connect([this](double scale) {
    double x = 0;
    double y = 0;
    if (!zoom_->get_bounding_box_center(x, y))
      return;
    // GTK gives the scale relative to the start of the pinch, not to the last event, which is why
    // the window is told where the gesture began.
    model_.window().updateGesture(x, trackWidth(), scale);
    viewChanged();
  });
  zoom_->signal_end().connect([this](GdkEventSequence*) { pinching_ = false; });
  drag_ = Gtk::GestureDrag::create(track_);
  drag_->set_button(GDK_BUTTON_PRIMARY);
  drag_->signal_drag_begin().connect([this](double x, double y) {
    dragStartX_ = x;
    dragStartY_ = y;
    model_.window().beginGesture(x, trackWidth());
  });
  drag_->signal_drag_update().connect([this](double dx, double) {
    // Below 3 pixels sideways nothing moves, so a slightly shaky tap does not shift the view; the
    // tap test at the end of the drag uses the same limit.
    if (pinching_ || std::abs(dx) < 3)
      return;
    // dx counts from the press, so the pointer is at start plus dx: a press at 100 moved by 40
    // passes 140, with scale 1 for a pure pan.
    model_.window().updateGesture(dragStartX_ + dx, trackWidth(), 1);
    viewChanged();
  });
  drag_->signal_drag_end().connect([this](double dx, double dy) {
    if (!pinching_ && std::abs(dx) < 3 && std::abs(dy) < 3) {
      // A tap: handled after the gesture has let go of the pointer.
      Glib::signal_idle().connect_once(
          [this, alive = std::weak_ptr<int>(alive_), x = dragStartX_, y = dragStartY_] {
            if (!alive.expired())
              tapAt(x, y);
          });
    }
  });

  // The stacks depend on the track's width: place their buttons again when it changes.
  track_.signal_size_allocate().connect([this](Gtk::Allocation& allocation) {
    // Without this test, allocations that leave the width as it was would rebuild the buttons too.
    if (allocation.get_width() == stackWidth_)
      return;
    stackWidth_ = allocation.get_width();
    // Rebuilding adds and removes overlay children, which should not happen during an allocation,
    // so it waits for idle. track_obj ties the slot to the screen, so it does nothing once the
    // screen is gone.
    Glib::signal_idle().connect_once(sigc::track_obj([this] { buildStackButtons(); }, *this));
  });
  updateHeader();
  buildList();
  show_all();
}

// The settle timer's lambda holds a plain `this`, so the timer must not outlive the screen.
ChromosomeScreen::~ChromosomeScreen() {
  settleTimer_.disconnect();
}

// At least 1, so a track without a size yet cannot bring a zero width into the layout or the
// gesture arithmetic.
double ChromosomeScreen::trackWidth() const {
  return std::max(1, track_.get_allocated_width());
}

void ChromosomeScreen::on_map() {
  Gtk::Box::on_map();
  buildStackButtons();
  // A widget can be mapped again after being hidden; the flag keeps the sheet from opening a
  // second time.
  if (model_.arguments().focus && !focusOpened_) {
    focusOpened_ = true;
    // After the first frame, the focus finding's sheet.
    Glib::signal_idle().connect_once([this, alive = std::weak_ptr<int>(alive_)] {
      if (!alive.expired() && model_.selected() != nullptr)
        openFinding(*model_.selected());
    });
  }
}

// To be called after a change of the window. Track and header follow at once, while buttons and
// list wait until 150 ms have passed without another call: ten wheel events 20 ms apart give ten
// redraw requests but one rebuild. Until then the stack buttons stand at their old places, yet
// pointer taps on them are resolved against the current layout by tapAt().
void ChromosomeScreen::viewChanged() {
  track_.queue_draw();
  updateHeader();
  settleTimer_.disconnect();
  settleTimer_ = Glib::signal_timeout().connect(
      [this] {
        buildStackButtons();
        buildList();
        // Returning false ends the timeout after one run.
        return false;
      },
      150);
}

void ChromosomeScreen::updateHeader() {
  range_.set_text(model_.headerRange());
  count_.set_text(model_.headerCount());
}

// Empties the list and fills it again from the model, so rows and indexes from before the call are
// no longer valid.
void ChromosomeScreen::buildList() {
  for (Gtk::Widget* child : list_.get_children())
    list_.remove(*child);
  const auto rows = model_.listRows();
  if (rows.empty()) {
    auto* empty =
        Gtk::make_managed<Gtk::Label>("None of your report SNPs are on this chromosome yet.");
    empty->set_margin_top(24);
    ui::addClasses(*empty, {"ov-muted"});
    // A list box shows its placeholder while it has no visible rows, so the message needs no
    // removal when findings appear.
    list_.set_placeholder(*empty);
    empty->show();
    return;
  }
  for (const ChromosomeListRow& row : rows) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    line->set_margin_start(16);
    line->set_margin_end(16);
    line->set_margin_top(4);
    line->set_margin_bottom(4);
    // Copied so that the canvas can draw the pin later without relying on the row data, which is
    // gone when this function returns.
    const GenomeFinding finding = *row.finding;
    auto* pin =
        explorer_widgets::canvas(18, 18, [finding](const Cairo::RefPtr<Cairo::Context>& cr) {
          genome_painter::setColor(cr->cobj(), GenomeStyle::white);
          // The white disc of radius 8 lies behind the pin and leaves 1 pixel to the edges of the
          // 18-pixel canvas.
          cr->arc(9, 9, 8, 0, 2 * M_PI);
          cr->fill();
          genome_painter::drawPin(cr->cobj(), {9, 9}, finding, 6);
        });
    line->pack_start(*pin, Gtk::PACK_SHRINK);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    texts->pack_start(
        *explorer_widgets::label(row.title, row.inView ? TextKind::semiBold : TextKind::body),
        Gtk::PACK_SHRINK);
    auto* subtitle = explorer_widgets::label(row.subtitle, TextKind::small);
    texts->pack_start(*subtitle, Gtk::PACK_SHRINK);
    line->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    auto* listRow = Gtk::make_managed<Gtk::ListBoxRow>();
    listRow->add(*line);
    listRow->get_accessible()->set_name(row.title + ", " + row.subtitle);
    list_.append(*listRow);
    // Compares addresses, so the selection has to be the model's own finding, not an equal copy.
    // Selecting a row does not activate it, so no sheet opens here.
    if (row.finding == model_.selected())
      list_.select_row(*listRow);
  }
  list_.show_all();
}

// Puts a transparent button over each stack, which gives the drawn pins tooltips, keyboard focus
// and accessible names. The old buttons were made with new and are not managed, so they are taken
// out of the overlay and then deleted.
void ChromosomeScreen::buildStackButtons() {
  for (auto& [button, rect] : stackButtons_) {
    // The cast reaches Container::remove(Widget&), which Gtk::Bin hides with its own remove() that
    // takes no argument.
    static_cast<Gtk::Container&>(trackOverlay_).remove(*button);
    delete button;
  }
  stackButtons_.clear();
  const TrackLayout layout = model_.layout(trackWidth());
  for (const TrackLayout::Stack& stack : layout.stacks()) {
    auto* button = new Gtk::Button();
    const std::string name = stackName(stack);
    button->get_accessible()->set_name(name);
    button->set_tooltip_text(name);
    button->set_relief(Gtk::RELIEF_NONE);
    ui::setWidgetCss(*button,
                     "background: transparent; border: none; box-shadow: none; "
                     "min-height: 0; min-width: 0; padding: 0;");
    const GenomeFinding* first = stack.front().finding;
    // Serves the keyboard and assistive tools, which have no pointer position and get the stack's
    // first finding. The finding's pointer is captured, not the stack, because the layout ends
    // with this function.
    button->signal_clicked().connect([this, first] { openFinding(*first); });
    // A pointer on a stack picks the pin under it, as a tap on the track does.
    button->signal_button_release_event().connect(
        [this, button](GdkEventButton* event) {
          int x = 0;
          int y = 0;
          // The event counts from the button's corner, while tapAt() expects positions on the
          // track.
          button->translate_coordinates(track_, static_cast<int>(event->x),
                                        static_cast<int>(event->y), x, y);
          tapAt(x, y);
          return true;
        },
        false);
    // The first pin is the lowest of the stack and the last the highest. Pins at x 100 and y 50,
    // 40 and 30 give a box from (92, 22) to (108, 58), 8 pixels around their centres.
    const GenomeRect rect{stack.front().centre.x - 8, stack.back().centre.y - 8,
                          stack.front().centre.x + 8, stack.front().centre.y + 8};
    trackOverlay_.add_overlay(*button);
    button->show();
    stackButtons_.emplace_back(button, rect);
  }
}

// Returns true with the stored box for a stack button; false leaves another overlay child to the
// default placement.
bool ChromosomeScreen::childPosition(Gtk::Widget* child, Gdk::Rectangle& position) {
  for (const auto& [button, rect] : stackButtons_) {
    if (button == child) {
      position = Gdk::Rectangle(static_cast<int>(rect.left), static_cast<int>(rect.top),
                                static_cast<int>(rect.width()), static_cast<int>(rect.height()));
      return true;
    }
  }
  return false;
}

// Resolves a tap in track coordinates, from the most specific target to the least: overview,
// finding, gene, ghost band, then cytoband. The order matters where targets overlap, so a pin
// drawn over a gene opens the finding.
void ChromosomeScreen::tapAt(double x, double y) {
  const double width = trackWidth();
  if (y < 30) {
    // Jumps without changing the zoom: a fraction of 0.25 on a chromosome 200,000,000 long goes to
    // 50,000,000 with the span as it was.
    model_.window().zoomTo(TrackWindow::fraction(x, width) * model_.window().length(),
                           model_.window().span());
    viewChanged();
    return;
  }
  const TrackLayout layout = model_.layout(width);
  const GenomePoint point{x, y};
  if (const GenomeFinding* finding = layout.findingAt(point)) {
    openFinding(*finding);
    return;
  }
  if (const GeneSpan* gene = layout.geneAt(point)) {
    showGene(*gene);
    return;
  }
  if (const GhostBand* band = layout.ghostAt(point)) {
    showGhostBand(*this, *band, model_.arguments().custID, context_.links);
    return;
  }
  if (y >= 58 && y <= 94) {
    const TrackWindow& window = model_.window();
    // Here the fraction is of the visible window, not the whole chromosome: a start of 10,000,000,
    // a span of 4,000,000 and a fraction of 0.5 give 12,000,000. A position without a band opens
    // nothing.
    const auto at = std::llround(window.start() + window.span() * TrackWindow::fraction(x, width));
    if (const CytoBand* band = model_.info().cytoBandAt(at))
      showBandInfo(*this, model_.arguments().chrom, model_.info(), *band, context_.links);
  }
}

// Selects by address, so pass a finding that belongs to the model. An equal one from another view
// has to be matched to the model's own first, as openGene() does.
void ChromosomeScreen::openFinding(const GenomeFinding& finding) {
  model_.select(&finding);
  track_.queue_draw();
  showFindingSheet(*this, context_, finding, model_.all());
}

void ChromosomeScreen::openGene(const std::string& symbol) {
  showGeneView(*this, context_, model_.all(), symbol,
               [this, alive = std::weak_ptr<int>(alive_)](const GenomeFinding& finding) {
                 // The gene view may outlive this screen or offer a finding of another chromosome,
                 // which this track cannot show; both are ignored.
                 if (alive.expired() || finding.chrom != model_.arguments().chrom)
                   return;
                 for (const GenomeFinding* here : model_.here()) {
                   // Matched by rsid and position together, then the model's own object is used
                   // from here on.
                   if (here->rsid == finding.rsid && here->pos == finding.pos) {
                     model_.zoomToFinding(*here);
                     viewChanged();
                     openFinding(*here);
                     return;
                   }
                 }
               });
}

// Builds the gene's sheet from facts the model works out; the optional lines and buttons appear
// when those facts call for them.
void ChromosomeScreen::showGene(const GeneSpan& gene) {
  const GeneSheetFacts facts = model_.geneSheet(gene);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  content->set_name("gene-sheet");
  content->set_margin_start(22);
  content->set_margin_end(22);
  content->set_margin_top(20);
  content->set_margin_bottom(24);
  content->pack_start(*explorer_widgets::label(facts.symbol, TextKind::title), Gtk::PACK_SHRINK);
  content->pack_start(*explorer_widgets::label(facts.location), Gtk::PACK_SHRINK);
  content->pack_start(*explorer_widgets::label(facts.status, TextKind::muted), Gtk::PACK_SHRINK);
  for (const GeneSheetFacts::PanelRow& row : facts.panels)
    content->pack_start(*panelRow(*row.source, row.note), Gtk::PACK_SHRINK);
  if (!facts.alsoReadBy.empty())
    content->pack_start(*explorer_widgets::label(facts.alsoReadBy, TextKind::muted),
                        Gtk::PACK_SHRINK);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  buttons->set_margin_top(8);
  if (facts.offersStore) {
    auto* store = Gtk::make_managed<Gtk::Button>("View in store");
    ui::addClasses(*store, {"ov-filled-button"});
    store->set_halign(Gtk::ALIGN_START);
    // Copies the links and the customer value instead of `this`, so the button works without the
    // screen.
    store->signal_clicked().connect([links = context_.links, custID = model_.arguments().custID] {
      links->open(links->storeAddress(custID, "app_explorer_gene"));
    });
    buttons->pack_start(*store, Gtk::PACK_SHRINK);
  }
  if (facts.offersResults) {
    auto* results = Gtk::make_managed<Gtk::Button>("Your results in this gene");
    ui::addClasses(*results, {"ov-outlined-button"});
    results->set_halign(Gtk::ALIGN_START);
    // Unlike the two link buttons, this one needs the screen itself for openGene(), hence the
    // check of alive_.
    results->signal_clicked().connect(
        [this, results, symbol = facts.symbol, alive = std::weak_ptr<int>(alive_)] {
          ui::ModalLayer::closeFrom(*results);
          if (!alive.expired())
            openGene(symbol);
        });
    buttons->pack_start(*results, Gtk::PACK_SHRINK);
  }
  auto* ncbi = Gtk::make_managed<Gtk::Button>("Read about this gene at NCBI");
  ncbi->set_relief(Gtk::RELIEF_NONE);
  ncbi->set_halign(Gtk::ALIGN_START);
  ui::addClasses(*ncbi, {"ov-text-button"});
  ncbi->signal_clicked().connect([links = context_.links, symbol = facts.symbol] {
    links->open(links->ncbiGeneAddress(symbol));
  });
  buttons->pack_start(*ncbi, Gtk::PACK_SHRINK);
  content->pack_start(*buttons, Gtk::PACK_SHRINK);
  content->show_all();
  showGenomePopup(*this, *content, 640);
}

}  // namespace ov
