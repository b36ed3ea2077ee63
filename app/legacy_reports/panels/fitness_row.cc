/*
 * Builds the widget for one SNP of a fitness trait. The constructor works out the PEP kind and
 * benefit once, then packs its children from top to bottom: the finding line, a wrapping line with
 * badge, share and categories, the study highlight, the study text or the button for it, and the
 * links. showStudyText serves both the constructor and the button's click, so it has to work
 * before and after the links are packed.
 */
#include "app/legacy_reports/panels/fitness_row.h"

#include <gtkmm/button.h>

#include "app/legacy_reports/panels/fitness_logic.h"
#include "app/legacy_reports/panels/fitness_texts.h"
#include "app/legacy_reports/panels/web_links.h"
#include "app/legacy_reports/widgets/citation_link.h"
#include "app/legacy_reports/widgets/finding_row.h"
#include "app/legacy_reports/widgets/highlighted_text.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "app/legacy_reports/widgets/status_badge.h"
#include "platform/text/trim.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

const ReportTextStyle kSlate12{.size = 12, .color = report_colors::slate};

// Wrapping is off so that a long category stays on one line and the WrapBox moves the whole chip.
Gtk::Widget& categoryChip(const std::string& category) {
  auto& chip = reportLabel(category, kSlate12);
  chip.set_line_wrap(false);
  ui::setWidgetCss(
      chip, kSlate12.css() + " border: 1px solid #90A4AE; border-radius: 8px; padding: 0 6px;");
  return chip;
}

}  // namespace

// The study text and the query are kept as members because a click can need them long after the
// constructor has returned.
FitnessRow::FitnessRow(const LegacyFinding& row, const ReportQuery& query,
                       const desktop::Launcher& launcher)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
      studyText_(textWithoutLinks(row.field("extraInfo"))),
      query_(query) {
  set_name("fitness-row");
  const PepBenefit benefit = benefitOf(row);
  const PepKind kind = pepKind(row);

  FindingRowOptions first;
  first.rsidText = rsidWithVariant(row);
  // A heterozygote benefit isn't a matter of counting copies of one allele, so such rows leave the
  // allele name, copies and pip colour unset.
  if (kind != PepKind::heterozygote) {
    first.alleleName = "PEP allele " + row.field("pep");
    // A row that wasn't read shows no copies, even if it carries a "pepCopies" value.
    first.copies = benefit == PepBenefit::notRead ? std::nullopt : pepCopiesOf(row);
    first.pipColor = pepBenefitSpec(PepBenefit::full).color;
  }
  first.genotypeText = fitnessGenotypeText(row) + (row.isImputed() ? " · imputed" : "");
  pack_start(*Gtk::manage(new FindingRow(row, query, first)), Gtk::PACK_SHRINK);

  auto* second =
      Gtk::manage(new ui::WrapBox(8, 4, ui::WrapAlignment::start, ui::WrapCrossAlignment::center));
  second->add(*Gtk::manage(new StatusBadge(pepBenefitSpec(benefit))));
  if (const auto share = genotypeShareOf(row))
    second->add(reportLabel(genotypeShareText(*share), kSlate12));
  for (const auto& category : categoriesOf(row))
    second->add(categoryChip(category));
  pack_start(*second, Gtk::PACK_SHRINK);

  if (!text::trim(row.field("publicationHighlight")).empty()) {
    pack_start(*Gtk::manage(new HighlightedText(textWithoutLinks(row.field("publicationHighlight")),
                                                query, {.size = 13})),
               Gtk::PACK_SHRINK);
  }
  if (!studyText_.empty()) {
    // During a search the text opens at once, so that matches inside it are visible without a
    // click.
    if (!query.isEmpty()) {
      showStudyText();
    } else {
      auto* more = Gtk::manage(new Gtk::Button(kFitnessMoreStudies));
      more->set_relief(Gtk::RELIEF_NONE);
      more->set_halign(Gtk::ALIGN_START);
      more->set_name("fitness-more-studies");
      ui::setWidgetCss(*more, "padding: 0 4px; min-height: 0; color: #008080; font-size: 13px;");
      more->signal_clicked().connect([this] { showStudyText(); });
      moreButton_ = more;
      pack_start(*more, Gtk::PACK_SHRINK);
    }
  }
  for (const auto& address : linksOf(row))
    pack_start(*Gtk::manage(new CitationLink(address, launcher)), Gtk::PACK_SHRINK);

  ui::setWidgetCss(*this, "border-top: 1px solid #E1E5E8; padding-top: 10px;");
  set_margin_start(16);
  set_margin_end(16);
}

void FitnessRow::showStudyText() {
  auto* study = Gtk::manage(new HighlightedText(studyText_, query_, kSlate12));
  pack_start(*study, Gtk::PACK_SHRINK);
  if (moreButton_ != nullptr) {
    // Keep the study text where the button stood, above the links.
    int position = 0;
    // The new text was packed last, below the links. With two lines, a highlight, the button and
    // one link, the button has index 3: the text moves to 3, the button slips to 4 and is then
    // removed.
    for (Gtk::Widget* child : get_children()) {
      if (child == moreButton_)
        break;
      ++position;
    }
    reorder_child(*study, position);
    ui::discardChild(*this, *moreButton_);
    moreButton_ = nullptr;
  }
  // A click comes after the row was shown, and GTK 3 doesn't show children added later by itself.
  study->show();
}

}  // namespace ov
