/*
 * Draws a genome map card with Cairo, encodes it as PNG and runs the dialog that previews and
 * saves it. One paint routine serves both the on-screen preview and the image file, so the two
 * show the same picture. The dialog's handlers and the save task share one state object by shared
 * pointer, and each builds a short-lived card from it when needed. A click starts the save task,
 * which renders the card, asks for a path, writes the file and then reports through the snackbar
 * host.
 */
#include "app/genome_explorer/genome_share.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <set>

#include "app/genome_explorer/explorer_widgets.h"
#include "app/genome_explorer/genome_painter.h"
#include "app/genome_explorer/genome_report_source.h"
#include "app/genome_explorer/karyogram_layout.h"
#include "app/genome_explorer/karyogram_painter.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "ui/css.h"
#include "ui/dialog.h"
#include "ui/icon.h"
#include "ui/modal_layer.h"
#include "ui/png_export.h"
#include "ui/snackbar_host.h"

namespace ov {

namespace {

// Sizes are in card units, before any scaling. The map starts 12 units below the title band (96 -
// 84).
constexpr double kTitleHeight = 84;
constexpr double kMapTop = 96;
constexpr double kMapInset = 10;
constexpr double kLegendRow = 22;
constexpr double kFooterHeight = 44;

// Takes the same width as the layout in paint(), 540 - 2 * 10 = 520. If the two widths differed,
// the legend would no longer start just below the map.
double mapHeight() {
  return KaryogramLayout::heightFor(GenomeShareCard::kWidth - 2 * kMapInset);
}

}  // namespace

// The card keeps references to the reference genome and the findings, so both must outlive it;
// passing a temporary would leave it dangling. Only the site name is its own copy.
GenomeShareCard::GenomeShareCard(const GenomeReference& reference,
                                 const std::vector<GenomeFinding>& findings, std::string siteName)
    : reference_(reference), findings_(findings), siteName_(std::move(siteName)) {}

// Gathers the ids in a set, then walks the source table, so a panel read by many findings is
// listed once. An id that the table lacks gets no label.
std::vector<std::string> GenomeShareCard::legend() const {
  std::set<std::string> ids;
  for (const GenomeFinding& finding : findings_) {
    for (const auto& row : finding.rows)
      ids.insert(row.first);
  }
  std::vector<std::string> labels;
  for (const GenomeReportSource& source : kGenomeReportSources) {
    if (ids.contains(source.id))
      labels.push_back(source.label);
  }
  return labels;
}

std::string GenomeShareCard::countLine() const {
  std::set<std::string> chromosomes;
  for (const GenomeFinding& finding : findings_)
    chromosomes.insert(finding.chrom);
  return std::to_string(findings_.size()) + " spots my DNA reports read, across " +
         std::to_string(chromosomes.size()) + " chromosomes";
}

double GenomeShareCard::height() const {
  // Two legend entries a row: the row count rounds up.
  const double legendRows =
      static_cast<double>((legend().size() + 1) / 2);  // NOLINT(bugprone-integer-division)
  // Must add up the same parts that paint() stacks. Five labels need three rows, so the fixed
  // parts come to 96 + 12 + 3 * 22 + 12 + 44 = 230, plus the map.
  return kMapTop + mapHeight() + 12 + legendRows * kLegendRow + 12 + kFooterHeight;
}

// Paints from the origin in card units; the caller sets the scale beforehand. The outer save and
// restore give the caller back its own colour and transform.
void GenomeShareCard::paint(cairo_t* cr) const {
  const double w = kWidth;
  const double h = height();
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);

  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, w, kTitleHeight);
  cairo_pattern_add_color_stop_rgb(gradient, 0, 0, 0x80 / 255.0, 0x80 / 255.0);
  cairo_pattern_add_color_stop_rgb(gradient, 1, 0, 0xA5 / 255.0, 0xA5 / 255.0);
  cairo_set_source(cr, gradient);
  cairo_rectangle(cr, 0, 0, w, kTitleHeight);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this drops the one from creation.
  // Without it every repaint would leak a pattern.
  cairo_pattern_destroy(gradient);
  genome_painter::paintText(cr, "My genome, mapped", {20, 14},
                            {.size = 24, .color = GenomeStyle::white, .bold = true},
                            TextAlign::left, w - 40);
  genome_painter::paintText(cr, countLine(), {20, 52}, {.size = 13, .color = GenomeStyle::white},
                            TextAlign::left, w - 40);

  const KaryogramLayout::Ghosts noGhosts;
  const KaryogramLayout map(w - 2 * kMapInset, reference_, findings_, noGhosts);
  // The inner save keeps the shift to the map's corner from moving the legend and footer too.
  cairo_save(cr);
  cairo_translate(cr, kMapInset, kMapTop);
  paintKaryogram(cr, map, reference_, PinColoring::source);
  cairo_restore(cr);

  double y = kMapTop + mapHeight() + 12;
  const std::vector<std::string> labels = legend();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // Even entries start at x = 24 and odd ones at 24 + 270 = 294.
    const double x = 24 + static_cast<double>(i % 2) * (w / 2);
    // Entry i sits in row i / 2, whole.
    const double rowY =
        y + static_cast<double>(i / 2) * kLegendRow;  // NOLINT(bugprone-integer-division)
    // legend() returns labels alone, so the colour is found again by label. This needs labels to
    // be unique in the table: with two equal ones the later colour would win.
    for (const GenomeReportSource& source : kGenomeReportSources) {
      if (source.label == labels[i])
        genome_painter::setColor(cr, source.color);
    }
    cairo_arc(cr, x, rowY + 8, 5, 0, 2 * M_PI);
    cairo_fill(cr);
    genome_painter::paintText(cr, labels[i], {x + 12, rowY}, {.size = 12}, TextAlign::left,
                              w / 2 - 40);
  }

  // Measured up from the bottom edge, so the footer fits only while height() agrees with the
  // legend rows painted above.
  const double footerTop = h - kFooterHeight;
  genome_painter::setColor(cr, 0xFFE0F2F1);
  cairo_rectangle(cr, 0, footerTop, w, kFooterHeight);
  cairo_fill(cr);
  // The false makes the wrapper take a reference of its own, so its end does not release the
  // caller's context.
  ui::paintIcon(Cairo::RefPtr<Cairo::Context>(new Cairo::Context(cr, false)), "science", 20,
                footerTop + 11, 22, ui::palette::kTeal);
  genome_painter::paintText(cr, "Explore your own DNA at " + siteName_, {50, footerTop + 13},
                            {.size = 14, .color = GenomeStyle::teal, .bold = true}, TextAlign::left,
                            w - 70);
  cairo_restore(cr);
}

// The height is rounded up because a plain cast would cut a fraction of a unit off the footer.
std::vector<std::uint8_t> GenomeShareCard::png() const {
  return ui::paintToPng([this](const Cairo::RefPtr<Cairo::Context>& cr) { paint(cr->cobj()); },
                        static_cast<int>(kWidth), static_cast<int>(std::ceil(height())), 2.0);
}

// Takes the bytes and the chooser by value so that they live in the coroutine's frame while the
// user picks a place.
async::Task<std::optional<std::string>> saveGenomeSharePng(std::vector<std::uint8_t> bytes,
                                                           SavePathChooser choose) {
  auto choosing = choose("my-genome-map.png");
  const std::optional<std::string> path = co_await choosing;
  if (!path)
    co_return std::nullopt;
  ui::writePngFile(*path, bytes);
  co_return "Saved to " + *path;
}

namespace {

// The dialog's state: one save at a time; a save outlives a closed dialog.
struct ShareDialog {
  std::shared_ptr<const GenomeReference> reference;
  std::vector<GenomeFinding> findings;
  std::string siteName;
  SavePathChooser choose;
  // Not owned. It is set to null when the dialog closes, so a late save cannot reach the button.
  Gtk::Button* save = nullptr;
  Gtk::Widget* anchor = nullptr;
  bool saving = false;
  bool open = true;
};

// Holding the shared pointer in the frame keeps the findings alive after the dialog has closed.
// The host may be null, and then no message is shown; otherwise it must outlive the save.
async::Task<void> runSave(std::shared_ptr<ShareDialog> dialog, ui::SnackbarHost* host) {
  try {
    const GenomeShareCard card(*dialog->reference, dialog->findings, dialog->siteName);
    // The image is rendered before the path is asked for, so a rendering error ends in the handler
    // below without a file question.
    auto saving = saveGenomeSharePng(card.png(), dialog->choose);
    const std::optional<std::string> message = co_await saving;
    if (message && host != nullptr)
      host->show(*message);
  } catch (const std::exception& error) {
    // Comes first so that a cancelled task leaves here and is not logged or shown as a failed
    // save.
    async::rethrowIfCancelled();
    log::debugPrint(std::string("Genome share card failed: ") + error.what());
    if (host != nullptr)
      host->show(
          ui::Snackbar{.text = "Could not save the image.", .duration = std::chrono::seconds(4)});
  }
  // Reached after a saved file, a dismissed chooser and a reported failure alike, so the user can
  // try again.
  dialog->saving = false;
  if (dialog->open && dialog->save != nullptr)
    dialog->save->set_sensitive(true);
}

}  // namespace

void showGenomeShareDialog(Gtk::Widget& anchor, std::shared_ptr<const GenomeReference> reference,
                           std::vector<GenomeFinding> findings, std::string siteName,
                           SavePathChooser choose, std::function<void(async::Task<void>)> spawn) {
  auto dialog = std::make_shared<ShareDialog>();
  dialog->reference = std::move(reference);
  dialog->findings = std::move(findings);
  dialog->siteName = std::move(siteName);
  dialog->choose = std::move(choose);
  dialog->anchor = &anchor;

  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  content->set_name("genome-share");
  content->set_margin_start(20);
  content->set_margin_end(20);
  content->set_margin_top(18);
  content->set_margin_bottom(20);
  content->pack_start(
      *explorer_widgets::label("Share your genome map", explorer_widgets::TextKind::heading),
      Gtk::PACK_SHRINK);
  content->pack_start(*explorer_widgets::label("Dots show which panel reads each spot, not your "
                                               "results. No genotypes, names or IDs are on the "
                                               "image.",
                                               explorer_widgets::TextKind::small),
                      Gtk::PACK_SHRINK);
  auto* preview = Gtk::make_managed<Gtk::DrawingArea>();
  preview->set_name("share-card");
  preview->get_accessible()->set_name("Your genome map card");
  {
    const GenomeShareCard card(*dialog->reference, dialog->findings, dialog->siteName);
    const double scale = 0.8;
    // Height and width use the same factor, which keeps the card's proportions; the width is 540 *
    // 0.8 = 432.
    preview->set_size_request(static_cast<int>(GenomeShareCard::kWidth * scale),
                              static_cast<int>(card.height() * scale));
  }
  preview->signal_draw().connect([dialog, preview](const Cairo::RefPtr<Cairo::Context>& cr) {
    const GenomeShareCard card(*dialog->reference, dialog->findings, dialog->siteName);
    // Follows the width really given: 432 pixels give a scale of 0.8.
    const double scale = preview->get_allocated_width() / GenomeShareCard::kWidth;
    cr->scale(scale, scale);
    card.paint(cr->cobj());
    return true;
  });
  // Centring keeps the area at its requested width. Stretched to the dialog, the card would scale
  // up by width and outgrow its height.
  preview->set_halign(Gtk::ALIGN_CENTER);
  content->pack_start(*preview, Gtk::PACK_SHRINK);

  auto* save = Gtk::make_managed<Gtk::Button>();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->pack_start(*Gtk::make_managed<ui::Icon>("download", 18, ui::palette::kWhite),
                  Gtk::PACK_SHRINK);
  row->pack_start(*Gtk::make_managed<Gtk::Label>("Save image"), Gtk::PACK_SHRINK);
  save->add(*row);
  save->set_name("share-save");
  ui::addClasses(*save, {"ov-filled-button"});
  save->set_halign(Gtk::ALIGN_START);
  dialog->save = save;
  save->signal_clicked().connect([dialog, save, spawn] {
    if (dialog->saving)
      return;
    // Both changes come before the spawn, so a task that ends at once resets them last and the
    // button is not left disabled.
    dialog->saving = true;
    save->set_sensitive(false);
    spawn(runSave(dialog, ui::SnackbarHost::of(*save)));
  });
  content->pack_start(*save, Gtk::PACK_SHRINK);
  content->show_all();

  ui::DialogOptions options;
  options.maxWidth = 600;
  options.closeButton = true;
  options.padding = 0;
  // Closing only marks the state and drops the button pointer. A running save goes on with its own
  // share of the state.
  ui::showDialog(anchor, *content, options, [dialog](const std::any&) {
    dialog->open = false;
    dialog->save = nullptr;
  });
}

}  // namespace ov
