/*
 * Shows the tour stops in one dialog whose content is rebuilt for each stop. A shared Tour holds
 * the stops, the callbacks and the current index, and the button handlers capture it. Next and
 * Back go through moveTo, which changes the index and refills the card from an idle callback; the
 * buttons that leave the tour close the dialog first and then call out. Closing clears the open
 * flag, and a refill still waiting then leaves the card alone.
 */
#include "app/genome_explorer/genome_tour_card.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/genome_explorer/explorer_widgets.h"
#include "app/genome_explorer/genome_painter.h"
#include "app/genome_explorer/genome_term_chip.h"
#include "platform/text/ascii_case.h"
#include "ui/css.h"
#include "ui/dialog.h"
#include "ui/icon.h"
#include "ui/modal_layer.h"

namespace ov {

namespace {

using explorer_widgets::TextKind;

// State shared by the dialog's close callback, the button handlers and waiting idle callbacks.
// Each holds a shared pointer, so it lasts as long as the last of them.
struct Tour {
  std::vector<TourStop> stops;
  // Not read here: it is held because the stops point into its findings.
  std::shared_ptr<const GenomeFindingsResult> result;
  std::shared_ptr<const ExplorerLinks> links;
  std::function<void(const std::string&, const GenomeFinding*)> onShow;
  std::function<void()> onCoverage;
  // Stays below stops.size(): Back exists only above 0, and Next moves on only before the last
  // stop.
  std::size_t index = 0;
  // Cleared when the dialog closes; from then on the card must not be touched.
  bool open = true;
};

// Declared ahead because moveTo calls fill, and the buttons made by fill call moveTo.
void fill(Gtk::Box& card, const std::shared_ptr<Tour>& tour);

// Moves to another stop once the pressed button's handler has returned: the card is rebuilt.
void moveTo(Gtk::Box& card, const std::shared_ptr<Tour>& tour, std::size_t index) {
  // The card is captured by reference and may be gone when this runs, so the open flag has to be
  // tested before anything else. The target index is fixed at the press: two quick presses of Next
  // on index 2 both ask for 3 and move one stop, not two.
  Glib::signal_idle().connect_once([&card, tour, index] {
    if (!tour->open)
      return;
    tour->index = index;
    fill(card, tour);
  });
}

// The caller must pack the button, since a managed widget belongs to its container. The name
// identifies the widget to CSS and to lookups.
Gtk::Button* button(const std::string& text, const char* cssClass, const std::string& name) {
  auto* shown = Gtk::make_managed<Gtk::Button>(text);
  shown->set_name(name);
  ui::addClasses(*shown, {cssClass});
  return shown;
}

// Clears the card and builds it anew for the current index. It must not run inside the handler of
// one of the card's own buttons, because the first loop removes them.
void fill(Gtk::Box& card, const std::shared_ptr<Tour>& tour) {
  // get_children returns a list of its own, so removing from the card does not disturb the loop.
  for (Gtk::Widget* child : card.get_children())
    card.remove(*child);
  const TourStop& stop = tour->stops[tour->index];
  const std::size_t count = tour->stops.size();

  auto* progress = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  // One bar per stop: those up to the current one get the strong colour, and the current one is
  // wider. At index 2 of six, three are strong, the third is 22 wide, and three are pale.
  for (std::size_t i = 0; i < count; ++i) {
    const bool current = i == tour->index;
    const std::uint32_t color = i <= tour->index ? 0xFF008080 : 0xFFD5E3E1;
    // The colour is captured by value, as drawing happens after the loop has ended.
    progress->pack_start(*explorer_widgets::canvas(current ? 22 : 10, 4,
                                                   [color](const auto& cr) {
                                                     genome_painter::setColor(cr->cobj(), color);
                                                     cr->paint();
                                                   }),
                         Gtk::PACK_SHRINK);
  }
  // Counted from 1 for the reader: index 0 of six shows "1 / 6".
  auto* position = explorer_widgets::label(
      std::to_string(tour->index + 1) + " / " + std::to_string(count), TextKind::small);
  position->set_name("tour-position");
  position->set_margin_start(8);
  progress->pack_start(*position, Gtk::PACK_SHRINK);
  auto* close = Gtk::make_managed<Gtk::Button>();
  close->add(*Gtk::make_managed<ui::Icon>("close", 20, ui::palette::kTextDark));
  close->set_tooltip_text("Close tour");
  // The button holds only an icon, so a screen reader needs a name for it.
  close->get_accessible()->set_name("Close tour");
  close->set_relief(Gtk::RELIEF_NONE);
  close->signal_clicked().connect([close] { ui::ModalLayer::closeFrom(*close); });
  progress->pack_end(*close, Gtk::PACK_SHRINK);
  card.pack_start(*progress, Gtk::PACK_SHRINK);

  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  head->set_margin_top(10);
  auto* badge = Gtk::make_managed<ui::Icon>(stop.icon, 22, ui::palette::kTeal);
  ui::setWidgetCss(*badge, "background: #E0F2F1; border-radius: 20px; padding: 8px;");
  head->pack_start(*badge, Gtk::PACK_SHRINK);
  auto* kicker = explorer_widgets::label(text::asciiUpperCase(stop.kicker), TextKind::small);
  kicker->set_valign(Gtk::ALIGN_CENTER);
  head->pack_start(*kicker, Gtk::PACK_SHRINK);
  card.pack_start(*head, Gtk::PACK_SHRINK);
  auto* title = explorer_widgets::label(stop.title, TextKind::title);
  title->set_name("tour-title");
  title->set_margin_top(8);
  card.pack_start(*title, Gtk::PACK_SHRINK);
  auto* body = explorer_widgets::label(stop.body);
  body->set_name("tour-body");
  card.pack_start(*body, Gtk::PACK_SHRINK);
  if (stop.term) {
    auto* chip = Gtk::make_managed<GenomeTermChip>(*stop.term, tour->links);
    chip->set_halign(Gtk::ALIGN_START);
    chip->set_margin_top(6);
    card.pack_start(*chip, Gtk::PACK_SHRINK);
  }

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_margin_top(14);
  // A stop with a target gets "Show me" even if showCoverage is set too; the coverage button is
  // the second choice.
  if (stop.finding != nullptr || stop.chromosome) {
    auto* show = button("Show me", "ov-filled-button", "tour-show");
    show->signal_clicked().connect([show, tour] {
      // All that is used after the close is first copied into locals, because closing the dialog
      // can take this button and its handler with it.
      const TourStop& shown = tour->stops[tour->index];
      // The finding's chromosome goes before the stop's own. One of them is set, or the button
      // would not exist.
      const std::string chrom = shown.finding ? shown.finding->chrom : *shown.chromosome;
      const auto onShow = tour->onShow;
      const GenomeFinding* finding = shown.finding;
      // Pages open under the modal layers: the tour makes way.
      ui::ModalLayer::closeFrom(*show);
      if (onShow)
        onShow(chrom, finding);
    });
    buttons->pack_start(*show, Gtk::PACK_SHRINK);
  } else if (stop.showCoverage) {
    auto* coverage = button("Show coverage", "ov-filled-button", "tour-coverage");
    coverage->signal_clicked().connect([coverage, tour] {
      // Copied before the close for the same reason as in "Show me".
      const auto onCoverage = tour->onCoverage;
      ui::ModalLayer::closeFrom(*coverage);
      if (onCoverage)
        onCoverage();
    });
    buttons->pack_start(*coverage, Gtk::PACK_SHRINK);
  }
  // No Back on the first stop: the index is unsigned, and 0 - 1 would wrap round.
  if (tour->index > 0) {
    auto* back = button("Back", "ov-text-button", "tour-back");
    back->signal_clicked().connect([&card, tour] { moveTo(card, tour, tour->index - 1); });
    buttons->pack_end(*back, Gtk::PACK_SHRINK);
  }
  // Captured by value in the handler, which stays right because every move builds a new button.
  const bool last = tour->index + 1 == count;
  auto* next = button(last ? "Done" : "Next", "ov-outlined-button", "tour-next");
  next->signal_clicked().connect([&card, next, tour, last] {
    if (last) {
      ui::ModalLayer::closeFrom(*next);
      return;
    }
    moveTo(card, tour, tour->index + 1);
  });
  buttons->pack_end(*next, Gtk::PACK_SHRINK);
  card.pack_start(*buttons, Gtk::PACK_SHRINK);
  // Widgets start hidden in GTK 3, so the new children have to be shown after each refill.
  card.show_all();
  // The pressed button went with the old content; focusing the new one lets the keyboard walk
  // through the tour.
  next->grab_focus();
}

}  // namespace

void showGenomeTour(
    Gtk::Widget& anchor, std::vector<TourStop> stops,
    std::shared_ptr<const GenomeFindingsResult> result, std::shared_ptr<const ExplorerLinks> links,
    std::function<void(const std::string& chrom, const GenomeFinding* finding)> onShow,
    std::function<void()> onCoverage) {
  // Also keeps fill from reading stops[0] of an empty list.
  if (stops.empty())
    return;
  // The final 0 is the index; open is left to its default, true.
  auto tour = std::make_shared<Tour>(Tour{std::move(stops), std::move(result), std::move(links),
                                          std::move(onShow), std::move(onCoverage), 0});
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  card->set_name("genome-tour");
  card->set_margin_start(20);
  card->set_margin_end(20);
  card->set_margin_top(16);
  card->set_margin_bottom(20);
  fill(*card, tour);
  ui::DialogOptions options;
  options.maxWidth = 520;
  // The card brings its own margins.
  options.padding = 0;
  // This callback is what stops a waiting moveTo.
  ui::showDialog(anchor, *card, options, [tour](const std::any&) { tour->open = false; });
}

}  // namespace ov
