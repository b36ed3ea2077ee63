/*
 * Builds the two views of the SNP report: expandable cards under pathway headings, and one
 * sortable table. HormoneSnpList keeps the filter and the query as state; each change to either
 * goes through render, which asks listHormoneSnps for a new listing and rebuilds the cards.
 * HormoneSnpTable fills its rows once, in the constructor, from kHormoneSnpColumns and shows all
 * SNPs without a filter. Each view owns its copy of the SNPs, so it does not depend on the
 * caller's vector.
 */
#include "app/hormone/hormone_snp_views.h"

#include <gtkmm/expander.h>

#include <algorithm>
#include <map>

#include "app/hormone/hormone_disclaimer_banner.h"
#include "app/hormone/hormone_pathways.h"
#include "app/hormone/hormone_snp_list.h"
#include "app/hormone/hormone_view_parts.h"
#include "app/legacy_reports/widgets/allele_pips.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/report_palette.h"
#include "app/legacy_reports/widgets/report_section_title.h"
#include "ui/accessible.h"
#include "ui/card.h"
#include "ui/discard_child.h"
#include "ui/expander_title.h"
#include "ui/sort_key.h"
#include "ui/wrap_box.h"

namespace ov {
namespace {

using hormone_views::text;

constexpr std::uint32_t kAmber = report_colors::amber;
constexpr std::uint32_t kGreen = report_colors::green;
constexpr const char* kPipsNote =
    "Each dot is one of your two copies of the gene. A filled dot is a copy carrying the variant "
    "the research is about. Most variants have a small effect on their own.";
constexpr const char* kNoEffectNote =
    "These variants are in hormone genes and often appear in genetic reports, but the published "
    "studies do not agree on what they change. Carrying one is not a finding, so this panel does "
    "not read anything into them.";
// Amber at 6 % over white.
constexpr const char* kCarriedFill = "#FDF9F1";

// Builds one collapsed card. The title holds the gene, rsID and effect on the left and the dots,
// genotype and copies on the right; the body holds the longer texts. The widgets are managed, so
// their container frees them, and the caller must pack the returned card into one.
Gtk::Widget& snpCard(const HormoneSnp& snp) {
  auto* title = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* left = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto& name = text("");
  // Gene and rsID come from the report data and are escaped, because a plain "&" or "<" would make
  // the Pango markup invalid.
  std::string markup =
      "<span size=\"12pt\" weight=\"bold\">" + Glib::Markup::escape_text(snp.gene) + "</span>";
  if (!snp.rsid.empty())
    markup += "   <span font_family=\"monospace\" size=\"9pt\" foreground=\"#546E7A\">" +
              Glib::Markup::escape_text(snp.rsid) + "</span>";
  name.set_markup(markup);
  left->pack_start(name, false, false);
  if (!snp.fullName.empty())
    left->pack_start(text(snp.fullName, "font-size: 12px; color: #546E7A;"), false, false);
  Gtk::Label& effect = text(snp.effectForYou(), "font-size: 14px;");
  effect.set_margin_top(6);
  left->pack_start(effect, false, false);
  title->pack_start(*left, true, true);
  auto* right = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  right->set_halign(Gtk::ALIGN_END);
  // Unread copies are passed on as no value instead of 0, so the dots can tell the two cases
  // apart. The colour does not separate them: 0 copies and not read are both green, 1 or more is
  // amber.
  auto* pips = Gtk::make_managed<AllelePips>(
      snp.copies ? std::optional<std::int64_t>(*snp.copies) : std::nullopt, snp.ploidy,
      snp.copies.value_or(0) < 1 ? kGreen : kAmber,
      snp.riskAllele.empty() ? "variant" : snp.riskAllele + " variant");
  pips->set_halign(Gtk::ALIGN_END);
  right->pack_start(*pips, false, false);
  Gtk::Label& genotype =
      text(snp.genotype.empty() ? "—" : snp.genotype, "font-size: 13px; font-weight: 600;");
  genotype.set_xalign(1);
  genotype.set_hexpand(false);
  right->pack_start(genotype, false, false);
  Gtk::Label& copies = text(snp.copiesLabel(), "font-size: 11px; color: #546E7A;");
  copies.set_xalign(1);
  copies.set_hexpand(false);
  right->pack_start(copies, false, false);
  title->pack_start(*right, false, false);

  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  body->set_margin_top(8);
  if (!snp.riskAllele.empty())
    body->pack_start(text("Variant studied: " + snp.riskAllele + ". Your genotype: " +
                              (snp.genotype.empty() ? "not read" : snp.genotype) + ".",
                          "font-size: 12px; color: #546E7A;"),
                     false, false);
  std::vector<std::pair<const char*, std::string>> sections = {
      {"What the gene does", snp.geneFunction}};
  // A variant with no established effect keeps its gene description but gets no action sections,
  // in line with the dashes the table shows for it.
  if (!snp.noEstablishedEffect()) {
    sections.push_back({"Lifestyle and supplements", snp.nonPharma});
    sections.push_back({"Medications to discuss with a doctor", snp.pharma});
    sections.push_back({"Things to limit", snp.avoid});
  }
  for (const auto& [label, value] : sections) {
    // Empty texts are left out so that no heading stands without content.
    if (!value.empty())
      body->pack_start(hormone_views::section(label, value), false, false);
  }
  auto* expander = Gtk::make_managed<Gtk::Expander>();
  // The genotype column sits at the card's right edge, not after the title's natural width.
  expander->set_label_widget(*Gtk::make_managed<ui::ExpanderTitle>(*title));
  expander->add(*body);
  expander->set_name("hormone-snp-card");
  // Gives a screen reader the card's summary in one phrase, for example "GENE1 rs1, 1 copy. "
  // followed by the effect text. The rsID and its leading space are dropped together when it is
  // empty.
  ui::setAccessibleName(*expander, snp.gene + (snp.rsid.empty() ? "" : " " + snp.rsid) + ", " +
                                       snp.copiesLabel() + ". " + snp.effectForYou());
  return *Gtk::make_managed<ui::Card>(*expander, ui::CardStyle{.radius = 14, .inset = 12});
}

}  // namespace

// Lays out the fixed parts once: banner, summary card with legend and controls, the groups_ box,
// and a closing banner. Later changes of filter or query touch only groups_.
HormoneSnpList::HormoneSnpList(std::vector<HormoneSnp> snps) : snps_(std::move(snps)) {
  set_name("hormone-snp-list");
  // No horizontal scrolling, so the content has to fit the available width and just the height
  // scrolls.
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  column_.set_margin_top(16);
  column_.set_margin_bottom(24);
  auto* banner = Gtk::make_managed<HormoneDisclaimerBanner>(false);
  banner->set_margin_bottom(12);
  column_.pack_start(*banner, false, false);

  // Listed without filter or query, so the headline and the button labels describe the whole
  // panel. They include variants with no established effect, which the pathway headings do not
  // count, so the headings can add up to less.
  const HormoneSnpListing all = listHormoneSnps(snps_, false, "");
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  head->pack_start(
      text("YOUR HORMONE VARIANTS",
           "font-size: 12px; font-weight: 600; color: #546E7A; letter-spacing: 0.6px;"),
      false, false);
  head->pack_start(text("You carry " + std::to_string(all.carried) + " of the " +
                            std::to_string(all.total) + " variants in this panel.",
                        "font-size: 17px; font-weight: 600;"),
                   false, false);
  auto* key = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  // A sample for the legend, with one of two copies carried; it does not stand for a variant of
  // the reader.
  auto* pips = Gtk::make_managed<AllelePips>(1, 2, kAmber, "variant");
  pips->set_valign(Gtk::ALIGN_START);
  key->pack_start(*pips, false, false);
  std::string note = kPipsNote;
  if (all.notRead >= 1)
    note += " " + std::to_string(all.notRead) + " could not be read from your data.";
  key->pack_start(text(note, "font-size: 13px; color: #546E7A;"), true, true);
  head->pack_start(*key, false, false);
  auto* controls = Gtk::make_managed<ui::WrapBox>(12, 10, ui::WrapAlignment::start,
                                                  ui::WrapCrossAlignment::center);
  // The selected index 0 has to agree with the initial value of carriedOnly_, which is true. The
  // handler below maps index 0 to the carried variants and index 1 to all.
  filter_ = Gtk::make_managed<ui::SegmentedButton>(
      std::vector<ui::Segment>{{"Variants you carry (" + std::to_string(all.carried) + ")", ""},
                               {"All (" + std::to_string(all.total) + ")", ""}},
      0);
  filter_->set_name("hormone-snp-filter");
  filter_->signal_changed().connect([this](int index) { setCarriedOnly(index == 0); });
  controls->add(*filter_);
  search_.set_name("hormone-snp-search");
  search_.set_size_request(240, -1);
  search_.signal_query_changed().connect([this](const std::string& query) { setQuery(query); });
  controls->add(search_);
  controls->set_margin_top(8);
  head->pack_start(*controls, false, false);
  column_.pack_start(*Gtk::make_managed<ReportCard>(*head), false, false);
  column_.pack_start(groups_, false, false);
  auto* closing = Gtk::make_managed<HormoneDisclaimerBanner>(false);
  closing->set_margin_top(16);
  column_.pack_start(*closing, false, false);
  bound_.add(column_);
  add(bound_);
  // Fills groups_ before the first display, using the default of carried variants and no query.
  render();
  show_all();
}

void HormoneSnpList::setCarriedOnly(bool carriedOnly) {
  if (carriedOnly_ == carriedOnly)
    return;
  // Stored before the button is updated: should setSelected report a change, the nested call finds
  // the value equal and returns. Updating the button keeps it in step when the filter is set from
  // code.
  carriedOnly_ = carriedOnly;
  filter_->setSelected(carriedOnly ? 0 : 1);
  render();
}

void HormoneSnpList::setQuery(const std::string& query) {
  if (query_ == query)
    return;
  query_ = query;
  // Text typed by the user is already in the field, so it is written back only when the query was
  // set from code. query_ is updated first, so a change signal from set_text would end at the
  // comparison above.
  if (search_.get_text() != query)
    search_.set_text(query);
  render();
}

// Rebuilds all cards instead of hiding some, so a card the user had expanded is collapsed again
// after a change of filter or query.
void HormoneSnpList::render() {
  // get_children returns a separate vector, so removing children inside the loop does not disturb
  // the iteration.
  for (Gtk::Widget* child : groups_.get_children())
    ui::discardChild(groups_, *child);
  // The listing points into snps_, which must not change while the cards are being built; the
  // cards copy the texts they need.
  const HormoneSnpListing listing = listHormoneSnps(snps_, carriedOnly_, query_);
  if (listing.empty()) {
    Gtk::Label& none = text("No variants match.", "color: #546E7A;");
    none.set_xalign(0.5);
    none.set_margin_top(32);
    groups_.pack_start(none, false, false);
  }
  // The heading counts ignore filter and query. With the carried filter on, a pathway may show 2
  // cards under "You carry 2 of 5 variants".
  for (const HormoneSnpGroup& group : listing.groups) {
    groups_.pack_start(*Gtk::make_managed<ReportSectionTitle>(
                           hormonePathwayTitle(group.pathway),
                           "You carry " + std::to_string(group.carried) + " of " +
                               std::to_string(group.total) + " variants"),
                       false, false);
    for (const HormoneSnp* snp : group.snps)
      groups_.pack_start(snpCard(*snp), false, false);
  }
  if (!listing.noEffect.empty()) {
    groups_.pack_start(*Gtk::make_managed<ReportSectionTitle>(
                           "Variants with no established effect",
                           "Listed for completeness, with no suggested actions"),
                       false, false);
    Gtk::Label& note = text(kNoEffectNote, "font-size: 13px; color: #546E7A;");
    note.set_margin_bottom(10);
    groups_.pack_start(note, false, false);
    for (const HormoneSnp* snp : listing.noEffect)
      groups_.pack_start(snpCard(*snp), false, false);
  }
  // The constructor's show_all does not reach widgets added later, so new cards have to be shown
  // here.
  groups_.show_all();
}

namespace {

// Keeps the order of kHormoneSnpColumns, because the constructor below fills the cells of a row by
// the same index.
std::vector<ui::TableColumn> tableColumns() {
  std::vector<ui::TableColumn> columns;
  for (const HormoneSnpColumn& column : kHormoneSnpColumns)
    columns.push_back({.title = column.label, .xalign = 0.0f});
  return columns;
}

}  // namespace

HormoneSnpTable::HormoneSnpTable(std::vector<HormoneSnp> snps)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), snps_(std::move(snps)), table_(tableColumns()) {
  set_name("hormone-snp-table");
  std::vector<std::vector<ui::TableCell>> rows;
  std::vector<int> ids;
  for (std::size_t i = 0; i < snps_.size(); ++i) {
    const HormoneSnp& snp = snps_[i];
    std::vector<ui::TableCell> cells;
    // The same fill goes to each cell of the row, which tints a carried variant across all
    // columns.
    const std::optional<std::string> fill =
        snp.carried() ? std::optional<std::string>(kCarriedFill) : std::nullopt;
    for (std::size_t c = 0; c < kHormoneSnpColumns.size(); ++c) {
      const std::string value = kHormoneSnpColumns[c].text(snp);
      // Texts sort by code units (capitals first); copies by number, not read first.
      std::string key = static_cast<int>(c) == kHormoneSnpCopiesColumn
                            ? ui::numberSortKey(snp.copies.value_or(-1))
                            : value;
      cells.push_back({value, std::move(key), fill});
    }
    rows.push_back(std::move(cells));
    // The row id is the position of the SNP in snps_, so it still identifies the record after the
    // table is sorted.
    ids.push_back(static_cast<int>(i));
  }
  table_.setRows(rows, ids);
  // Column 0 is the pathway, so the table opens sorted by pathway title.
  table_.setSort({0, true});
  table_.set_margin_start(12);
  table_.set_margin_end(12);
  table_.set_margin_top(12);
  table_.set_margin_bottom(12);
  pack_start(table_, true, true);
  show_all();
}

}  // namespace ov
