/*
 * Shows a search field over a list of hits, or a start page with suggested genes while the query
 * is too short. Each query change runs update(), which clears the content and draws it again from
 * a fresh search. The rows of list_ stand in the same order as hits_, so a row's index, or 0 for
 * Enter, is what choose() needs. choose() then leaves the page and passes the hit to the callback.
 */
#include "app/genome_explorer/genome_search_page.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>

#include <set>

#include "app/genome_explorer/explorer_widgets.h"
#include "app/genome_explorer/genome_report_source.h"
#include "app/genome_explorer/genome_style.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/navigator.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

using explorer_widgets::TextKind;

// Names each panel once, in the order its id is first met. sourceFor() throws for an id outside
// the source table, so the row ids must come from there.
std::string labelsOf(const std::vector<const GenomeFinding*>& findings) {
  std::vector<std::string> ids;
  for (const GenomeFinding* finding : findings) {
    for (const auto& row : finding->rows) {
      if (std::find(ids.begin(), ids.end(), row.first) == ids.end())
        ids.push_back(row.first);
    }
  }
  std::string labels;
  for (const std::string& id : ids)
    labels += (labels.empty() ? "" : ", ") + sourceFor(id).label;
  return labels;
}

Gtk::Widget* hitRow(const GenomeSearchHit& hit) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->set_margin_start(16);
  row->set_margin_end(16);
  row->set_margin_top(6);
  row->set_margin_bottom(6);
  std::string title;
  std::string subtitle;
  // The branches below cover the three alternatives of GenomeSearchHit; a new alternative without
  // a branch would leave this null when it is dereferenced.
  Gtk::Widget* lead = nullptr;
  if (const auto* gene = std::get_if<GeneHit>(&hit)) {
    lead = Gtk::make_managed<ui::Icon>("hub", 22, ui::palette::kTeal);
    title = gene->gene;
    const std::size_t count = gene->findings.size();
    // A group is made together with its first finding, so front() exists; the chromosome shown is
    // that finding's.
    subtitle = "Gene \u00b7 " +
               (count == 1 ? std::string("1 SNP") : std::to_string(count) + " SNPs") +
               " \u00b7 chromosome " + gene->findings.front()->chrom + " \u00b7 " +
               labelsOf(gene->findings);
  } else if (const auto* snp = std::get_if<SnpHit>(&hit)) {
    const GenomeFinding& finding = *snp->finding;
    // The dot takes the colour of the finding's first row, even when several panels read the SNP.
    const std::uint32_t color =
        finding.rows.empty() ? GenomeStyle::muted : sourceFor(finding.rows.front().first).color;
    lead = explorer_widgets::dot(color, 12);
    title = finding.gene + "  \u00b7  " + finding.rsid;
    // A text match shows where the words were found; id matches carry no snippet and show
    // genotype, chromosome and panels.
    subtitle = snp->snippet ? *snp->snippet
                            : finding.genotypeLabel() + " \u00b7 chromosome " + finding.chrom +
                                  " \u00b7 " + labelsOf({&finding});
  } else if (const auto* panel = std::get_if<PanelHit>(&hit)) {
    lead = Gtk::make_managed<ui::Icon>("filter_alt", 22, ui::Rgba::fromArgb(panel->source->color));
    title = "Show only your " + panel->source->label + " panel";
    subtitle = std::to_string(panel->count) + " SNPs on the map";
  }
  lead->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*lead, Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->pack_start(*explorer_widgets::label(title, TextKind::semiBold), Gtk::PACK_SHRINK);
  auto* below = explorer_widgets::label(subtitle, TextKind::small);
  // GTK applies the line limit only to a label that also ellipsizes, so the two calls belong
  // together.
  below->set_lines(2);
  below->set_ellipsize(Pango::ELLIPSIZE_END);
  texts->pack_start(*below, Gtk::PACK_SHRINK);
  row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  auto* listRow = Gtk::make_managed<Gtk::ListBoxRow>();
  listRow->add(*row);
  listRow->get_accessible()->set_name(title + ", " + subtitle);
  return listRow;
}

}  // namespace

GenomeSearchPage::GenomeSearchPage(std::shared_ptr<const GenomeSearchIndex> index,
                                   std::vector<const GenomeReportSource*> loadedSources,
                                   OnHit onHit)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      index_(std::move(index)),
      sources_(std::move(loadedSources)),
      onHit_(std::move(onHit)),
      appBar_("Search your map"),
      field_("Search a gene, SNP ID or word from your panels") {
  set_name("genome-search");
  ui::addClasses(*this, {"ov-page"});
  pack_start(appBar_, Gtk::PACK_SHRINK);
  field_.set_name("genome-search-field");
  field_.set_margin_start(16);
  field_.set_margin_end(16);
  field_.set_margin_top(8);
  field_.set_margin_bottom(8);
  field_.get_accessible()->set_name("Search a gene, SNP ID or word from your panels");
  field_.signal_query_changed().connect([this](const std::string& query) { update(query); });
  // Enter opens the best hit.
  field_.signal_activate().connect([this] {
    if (!hits_.empty())
      choose(0);
  });
  pack_start(field_, Gtk::PACK_SHRINK);
  list_.set_selection_mode(Gtk::SELECTION_NONE);
  list_.set_name("genome-search-results");
  list_.signal_row_activated().connect(
      [this](Gtk::ListBoxRow* row) { choose(static_cast<std::size_t>(row->get_index())); });
  content_.set_margin_top(4);
  scroller_.add(content_);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  // Draws the start page, as no query change has come yet.
  update("");
  show_all();
}

void GenomeSearchPage::on_map() {
  Gtk::Box::on_map();
  // Once the page is in place, the field takes the keyboard.
  Glib::signal_idle().connect_once(sigc::track_obj([this] { field_.grab_focus(); }, *this));
}

void GenomeSearchPage::update(const std::string& query) {
  // list_ itself may be among these children; it is a member, so removing it only detaches it for
  // reuse.
  for (Gtk::Widget* child : content_.get_children())
    content_.remove(*child);  // a managed child goes with it
  for (Gtk::Widget* child : list_.get_children())
    list_.remove(*child);
  // Must change together with the rows, as choose() looks a row's index up here. Below two
  // characters the result is empty, so Enter does nothing on the start page.
  hits_ = searchGenome(*index_, sources_, query);
  std::string trimmed = query;
  // For blanks alone find_first_not_of gives npos and erase empties the string, which leads to the
  // start page.
  trimmed.erase(0, trimmed.find_first_not_of(" \t"));
  if (trimmed.size() >= 2) {
    if (hits_.empty()) {
      auto* none = explorer_widgets::label(
          "Nothing on your map matches. Your map only includes the panels on your account.",
          TextKind::muted);
      none->set_margin_start(16);
      content_.pack_start(*none, Gtk::PACK_SHRINK);
    } else {
      for (const ScoredHit& scored : hits_)
        list_.append(*hitRow(scored.hit));
      content_.pack_start(list_, Gtk::PACK_SHRINK);
    }
    content_.show_all();
    return;
  }
  auto* start = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  start->set_margin_start(16);
  start->set_margin_end(16);
  start->pack_start(
      *explorer_widgets::label(
          "Search the " + std::to_string(index_->findings().size()) + " SNPs on your map.",
          TextKind::semiBold),
      Gtk::PACK_SHRINK);
  start->pack_start(*explorer_widgets::label("Try a gene (MTHFR), a SNP ID (rs1801133) or a word "
                                             "from your panels (vitamin D, caffeine, lactose).",
                                             TextKind::muted),
                    Gtk::PACK_SHRINK);
  const TopGenes top = topGenes(index_->findings());
  // An empty ranking leaves out its heading too, as happens to the second list when no gene is
  // read by two panels.
  const auto addList = [&](const std::vector<GeneRank>& ranks, const char* heading,
                           const char* line, bool bySnps) {
    if (ranks.empty())
      return;
    auto* title = explorer_widgets::label(heading, TextKind::heading);
    title->set_margin_top(12);
    start->pack_start(*title, Gtk::PACK_SHRINK);
    start->pack_start(*explorer_widgets::label(line, TextKind::small), Gtk::PACK_SHRINK);
    auto* chips = Gtk::make_managed<ui::WrapBox>(8, 8);
    for (const GeneRank& rank : ranks) {
      // The number follows the ranking: SNPs in the first list, panels in the second.
      auto* chip = Gtk::make_managed<Gtk::Button>(rank.gene + "  " +
                                                  std::to_string(bySnps ? rank.snps : rank.panels));
      ui::addClasses(*chip, {"ov-chip"});
      // The gene is copied, since the ranks end with update(). track_obj drops the idle call if
      // the page is destroyed first.
      chip->signal_clicked().connect([this, gene = rank.gene] {
        // The start page goes away with the query: change it once this handler has returned.
        Glib::signal_idle().connect_once(sigc::track_obj(
            [this, gene] {
              field_.set_text(gene);
              field_.set_position(-1);
            },
            *this));
      });
      chips->add(*chip);
    }
    start->pack_start(*chips, Gtk::PACK_SHRINK);
  };
  addList(top.bySnps, "Genes with the most SNPs on your map", "Number of your SNPs in each gene",
          true);
  addList(top.byPanels, "Genes in the most panels", "Number of your panels that look at each gene",
          false);
  content_.pack_start(*start, Gtk::PACK_SHRINK);
  content_.show_all();
}

void GenomeSearchPage::choose(std::size_t index) {
  // Also stops a row index of -1, which the cast to size_t turns into a huge value.
  if (index >= hits_.size())
    return;
  // These copies are taken before the pop, after which this page and its members may be gone; code
  // after the pop must use only them.
  const GenomeSearchHit hit = hits_[index].hit;
  const OnHit onHit = onHit_;
  const auto keep = index_;  // the hit points into its findings
  // The page is popped before the callback runs, so a page that onHit opens is not the one taken
  // away.
  if (ui::Navigator* navigator = ui::Navigator::of(*this))
    navigator->pop();
  if (onHit)
    onHit(hit);
}

}  // namespace ov
