#include "app/legacy_reports/widgets/finding_row.h"

#include "app/genome_explorer/genome_link_button.h"
#include "app/legacy_reports/widgets/allele_pips.h"
#include "app/legacy_reports/widgets/highlighted_text.h"
#include "app/legacy_reports/widgets/report_texts.h"
#include "app/legacy_reports/widgets/report_view_parts.h"

namespace ov {

FindingRow::FindingRow(const LegacyFinding& row, const ReportQuery& query,
                       const FindingRowOptions& options)
    : ui::WrapBox(options.spacing, options.runSpacing, ui::WrapAlignment::start,
                  ui::WrapCrossAlignment::center) {
  set_name("finding-row");
  const std::string gene = options.gene.value_or(row.gene);
  if (options.showGene)
    add(*Gtk::manage(new HighlightedText(gene + " ", query, options.geneStyle)));
  add(*Gtk::manage(new HighlightedText(options.rsidText.value_or(findingRsidText(row)), query,
                                       options.rsidStyle)));
  add(*Gtk::manage(new GenomeLinkButton(row.rsid, gene, GenomeLinkForm::compact)));
  if (!options.alleleName.empty())
    add(*Gtk::manage(
        new AllelePips(options.copies, options.total, options.pipColor, options.alleleName)));
  add(reportLabel(
      options.genotypeText.value_or(yourGenotypeText(row.genotype) + options.genotypeSuffix),
      options.genotypeStyle));
}

}  // namespace ov
