/*
 * Draws the second basic critical report as one column: a summary card, up to four result
 * sections, then a line for each condition that passes the filters. Counts, wording and colours
 * come from the v2 logic and text helpers; the code here decides which parts appear and in what
 * order. The search query narrows the sections and the condition list but leaves the summary
 * counts alone. What the reader opens or filters is kept in the shared state_, changed through
 * update and read again by build.
 */
#include "app/legacy_reports/panels/critical_v2_view.h"

#include <glibmm/markup.h>

#include "app/legacy_reports/panels/critical_view_parts.h"
#include "app/legacy_reports/widgets/report_section_title.h"
#include "app/legacy_reports/widgets/report_texts.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "app/legacy_reports/widgets/status_badge.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/wrap_box.h"

namespace ov {

using namespace critical;

namespace {

Gtk::Box& column(int spacing) {
  return *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, spacing));
}

}  // namespace

// Report and query are stored before build runs, because build reads both. The call resolves to
// this class's own build, as virtual calls in a constructor do.
CriticalBasicV2ReportView::CriticalBasicV2ReportView(LegacyReport report, ReportQuery query,
                                                     const desktop::Launcher& launcher,
                                                     std::shared_ptr<CriticalV2ViewState> state)
    : PanelView(launcher, std::move(state)), report_(std::move(report)), query_(std::move(query)) {
  set_name("critical-v2-view");
  build();
}

void CriticalBasicV2ReportView::build() {
  // get_children returns a separate list, so children can be removed while looping. Without this
  // step a second build would add its cards below the old ones.
  for (Gtk::Widget* child : get_children())
    ui::discardChild(*this, *child);
  const V2Summary summary = V2Summary::of(report_);
  // Counts the rows of the section itself, before the query is applied. The headline and the
  // confirm callout use this number, while the bar uses the totals in summary.
  const auto findings = static_cast<std::int64_t>(v2Section(report_, "findings").size());

  std::vector<Gtk::Widget*> parts;
  // With all four counts at zero there is no bar or legend. One result that was not reported is
  // enough: 0 + 0 + 0 + 1 > 0.
  if (summary.findings + summary.unconfirmed + summary.carriers + summary.notReported > 0)
    parts = barWithLegend(v2Segments(summary));
  // Carrier and not-reported results alone do not ask for confirmation: 3 carriers with 0
  // unconfirmed and 0 findings give a bar but no callout.
  if (summary.unconfirmed + findings > 0)
    parts.push_back(&confirmCallout());
  for (const auto& flag : summary.flags) {
    auto& notice = reportCallout(v2FlagNotice(flag), "fact_check_outlined");
    notice.set_name("critical-flag");
    parts.push_back(&notice);
  }
  parts.push_back(&smallGrey(kV2Footnote));
  parts.push_back(&smallGrey(v2VariantListLine(summary)));
  pack_start(summaryCard("critical-summary", "CRITICAL GENETICS · VERSION 2 (BETA)",
                         v2Headline(findings, summary.checked), v2CoverageLine(summary), parts),
             Gtk::PACK_SHRINK);

  // The id selects rows in the report and the V2Section selects their badge, so the two must name
  // the same kind of result. Only findings passes always as true, which keeps its title when
  // nothing is listed.
  section("findings", V2Section::finding, "Findings", nullptr, true);
  section("unconfirmed", V2Section::unconfirmed, "Unconfirmed results", kV2UnconfirmedNote, false);
  section("carriers", V2Section::carrier, "Carrier results", nullptr, false);
  section("not_reported", V2Section::couldNotConfirm,
          "Variant-looking results we could not confirm", kV2NotReportedNote, false);

  pack_start(*Gtk::manage(new ReportSectionTitle("All conditions checked")), Gtk::PACK_SHRINK);
  auto& chip = filterChip("Only conditions with a result", state_->onlyWithResult, [this] {
    update([](CriticalV2ViewState& s) { s.onlyWithResult = !s.onlyWithResult; });
  });
  chip.set_halign(Gtk::ALIGN_START);
  chip.set_name("critical-only-chip");
  pack_start(chip, Gtk::PACK_SHRINK);
  for (const auto& condition : summary.conditions) {
    std::vector<std::string> fields{condition.condition};
    fields.insert(fields.end(), condition.genes.begin(), condition.genes.end());
    if (!query_.isEmpty() && !query_.matches(fields))
      continue;
    if (state_->onlyWithResult && !v2HasResult(condition))
      continue;
    pack_start(conditionCard(condition), Gtk::PACK_SHRINK);
  }
  show_all();
}

void CriticalBasicV2ReportView::section(const std::string& id, V2Section badge,
                                        const std::string& title, const char* note, bool always) {
  std::vector<LegacyFinding> rows;
  for (const auto& row : v2Section(report_, id)) {
    if (query_.isEmpty() || query_.matches(v2SearchFields(row)))
      rows.push_back(row);
  }
  // When the query leaves no rows, an optional section vanishes with its title and note. One with
  // always set goes on and shows its title and "None.".
  if (rows.empty() && !always)
    return;
  pack_start(*Gtk::manage(new ReportSectionTitle(title)), Gtk::PACK_SHRINK);
  if (note != nullptr)
    pack_start(smallGrey(note), Gtk::PACK_SHRINK);
  if (rows.empty())
    pack_start(smallGrey("None."), Gtk::PACK_SHRINK);
  for (const auto& row : rows)
    pack_start(rowCard(row, badge), Gtk::PACK_SHRINK);
}

Gtk::Widget& CriticalBasicV2ReportView::rowCard(const LegacyFinding& row, V2Section section) {
  const StatusSpec& spec = v2SectionSpec(section);
  VariantHead head;
  head.rsidText = row.rsid;
  head.variantName = row.field("variantName");
  head.copies = v2Copies(row);
  head.showPips = head.copies.has_value();
  // The total is the number of copies possible: unfavorableHemi shows 1 of 1, het 1 of 2 and
  // unfavorableHom 2 of 2. Other zygosities have no copy count, so their pips are hidden.
  head.pipTotal = row.zygosity == Zygosity::unfavorableHemi ? 1 : 2;
  head.color = spec.color;
  head.genotypeText = v2GenotypeText(row);
  auto& box = column(8);
  box.pack_start(variantTitle(row, query_), Gtk::PACK_SHRINK);
  box.pack_start(variantLine(row, query_, head), Gtk::PACK_SHRINK);
  auto* badges = Gtk::manage(new ui::WrapBox(8, 4));
  badges->add(*Gtk::manage(new StatusBadge(spec)));
  const auto confidence = v2Confidence(row);
  if (confidence)
    badges->add(*Gtk::manage(new StatusBadge(v2ConfidenceSpec(*confidence))));
  box.pack_start(*badges, Gtk::PACK_SHRINK);
  box.pack_start(reportLabel(v2ReasonText(row.field("reason")), {.size = 13}), Gtk::PACK_SHRINK);
  if (confidence)
    box.pack_start(smallGrey(v2ConfidenceText(*confidence)), Gtk::PACK_SHRINK);
  box.pack_start(smallGrey(v2ClinVarLine(row)), Gtk::PACK_SHRINK);
  if (const auto common = v2HowCommonLine(row))
    box.pack_start(smallGrey(*common), Gtk::PACK_SHRINK);
  if (v2LowPenetrance(row))
    box.pack_start(smallGrey(kV2LowPenetranceText), Gtk::PACK_SHRINK);
  if (const std::string note = row.field("acmgNote"); !note.empty())
    box.pack_start(smallGrey("Reporting rule: " + note), Gtk::PACK_SHRINK);
  if (const std::string url = row.field("clinvarUrl"); !url.empty()) {
    // Only a whole web address opens.
    if (const auto address = citationLinkUrl(url))
      box.pack_start(linkRow({{"ClinVar " + row.field("clinvarId"), *address}}, launcher_, scope_),
                     Gtk::PACK_SHRINK);
  }
  return spacedCard(box, 16, 8, "critical-v2-row");
}

Gtk::Widget& CriticalBasicV2ReportView::conditionCard(const V2Condition& condition) {
  Gtk::Widget* notRead = nullptr;
  if (condition.notAssessed > 0) {
    // Copied because condition refers into the summary local to build, which is gone by the time
    // the reader taps the toggle.
    const std::string name = condition.condition;
    const bool open = state_->openNotRead.contains(name);
    auto& list = column(4);
    auto* toggleRow = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
    auto& text =
        reportLabel(v2NotReadToggle(condition), {.size = 12, .color = report_colors::slate});
    // Escaped first because set_markup parses its input and a bare ampersand would break it; only
    // the underline tags are meant as markup.
    text.set_markup("<u>" + Glib::Markup::escape_text(v2NotReadToggle(condition)) + "</u>");
    toggleRow->pack_start(text, Gtk::PACK_SHRINK);
    auto* arrow = Gtk::manage(new ui::Icon(open ? "expand_less" : "expand_more", 16,
                                           ui::Rgba::fromArgb(report_colors::slate)));
    toggleRow->pack_start(*arrow, Gtk::PACK_SHRINK);
    auto& tap = tapArea(
        *toggleRow, v2NotReadToggle(condition) + (open ? ", open" : ", closed"),
        [this, name, open] {
          // The set is keyed by condition name, so names must be distinct for the lists to open
          // and close independently.
          update([name, open](CriticalV2ViewState& s) { flipOpen(s.openNotRead, name, open); });
        });
    tap.set_halign(Gtk::ALIGN_START);
    tap.set_name("critical-not-read-toggle");
    list.pack_start(tap, Gtk::PACK_SHRINK);
    if (open) {
      auto& lines = column(4);
      lines.set_name("critical-not-read");
      lines.set_margin_start(16);
      // Without reasons to list, one general sentence stands in for them. The closing sentence
      // after the loop is shown in both cases.
      if (condition.notAssessedBy.empty())
        lines.pack_start(smallGrey(kV2NoReasonsText), Gtk::PACK_SHRINK);
      for (const auto& line : v2NotReadLines(condition))
        lines.pack_start(smallGrey(line), Gtk::PACK_SHRINK);
      lines.pack_start(smallGrey(kV2NeitherText), Gtk::PACK_SHRINK);
      list.pack_start(lines, Gtk::PACK_SHRINK);
    }
    notRead = &list;
  }
  const auto [icon, color] = v2ConditionLook(condition);
  return conditionLine(icon, color, condition.condition, v2ConditionLine(condition), query_,
                       notRead);
}

ReportViewBuilder criticalBasicV2ReportViewBuilder(const desktop::Launcher& launcher) {
  return panelViewBuilder<CriticalBasicV2ReportView>(launcher);
}

}  // namespace ov
