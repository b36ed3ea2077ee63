/*
 * Gathers what the panels know about one gene and words it for display. geneFacts starts from
 * findingsInGene, whose sorted result decides the title, the chromosome and which texts win, and
 * the GeneFacts methods then turn the stored facts into sentences. The findings are kept as
 * pointers into the caller's vector, so that vector must outlive the facts and stay unchanged.
 */
#include "app/genome_explorer/gene_findings.h"

#include <algorithm>
#include <set>

#include "app/genome_explorer/finding_reading.h"
#include "app/genome_explorer/genome_style.h"
#include "platform/text/ascii_case.h"
#include "platform/text/trim.h"

namespace ov {

std::vector<const GenomeFinding*> findingsInGene(const std::vector<GenomeFinding>& findings,
                                                 std::string_view gene) {
  // Both names are trimmed and upper-cased, so " mthfr " finds "MTHFR".
  const std::string key = text::asciiUpperCase(text::trim(gene));
  std::vector<const GenomeFinding*> found;
  for (const GenomeFinding& finding : findings) {
    if (text::asciiUpperCase(text::trim(finding.gene)) == key)
      found.push_back(&finding);
  }
  // Findings at the same position keep their order in the input list.
  std::stable_sort(found.begin(), found.end(),
                   [](const GenomeFinding* a, const GenomeFinding* b) { return a->pos < b->pos; });
  return found;
}

}  // namespace ov

namespace ov {

GeneFacts geneFacts(const std::vector<GenomeFinding>& findings, std::string_view gene,
                    const GenomeReference& reference) {
  GeneFacts facts;
  facts.findings = findingsInGene(findings, gene);
  // Takes the spelling of the first finding over the caller's. This must precede the reference
  // lookups, which use the title.
  facts.title = facts.findings.empty() ? std::string(gene) : facts.findings.front()->gene;
  if (const GeneSpan* span = reference.gene(facts.title))
    facts.span = *span;
  if (!facts.findings.empty())
    facts.chrom = facts.findings.front()->chrom;
  else
    facts.chrom = reference.geneChrom(facts.title);
  if (facts.chrom) {
    if (const ChromosomeInfo* info = reference.chromosome(*facts.chrom)) {
      // The middle of the gene is preferred: a span from 100 to 200 is looked up at 150. Without a
      // span, the finding with the lowest position stands in.
      if (facts.span)
        facts.band = info->bandAt((facts.span->start + facts.span->end) / 2);
      else if (!facts.findings.empty())
        facts.band = info->bandAt(facts.findings.front()->pos);
    }
  }
  std::set<std::string> ids;
  for (const GenomeFinding* finding : facts.findings) {
    for (const auto& row : finding->rows)
      ids.insert(row.first);
    // The first finding by position that has the text wins.
    if (!facts.fullName)
      facts.fullName = finding->field({"Full Gene Name"});
    if (!facts.function) {
      if (auto text = finding->field({"Gene Function", "geneFunction", "Ability Explanation"}))
        facts.function = cutText(*text, 600);
    }
  }
  // Walking the source table gives the panels its fixed order and lists each once, however many
  // findings share it.
  for (const GenomeReportSource& source : kGenomeReportSources) {
    if (ids.contains(source.id))
      facts.panels.push_back(&source);
  }
  return facts;
}

std::string GeneFacts::locationLine() const {
  if (!chrom)
    return "";
  std::string line = "Chromosome " + *chrom;
  if (band)
    line += " (" + *band + ")";
  if (span)
    line += "  \u00b7  " + GenomeStyle::formatMb(span->end - span->start) + " long";
  return line;
}

// Example: "Your A and B panels read 3 SNPs in MTHFR; you carry a variant at 1 of them."
std::string GeneFacts::summary() const {
  if (findings.empty())
    return "None of your panels read this gene yet.";
  std::vector<std::string> labels;
  for (const GenomeReportSource* source : panels)
    labels.push_back(source->label);
  std::string text = "Your " + (labels.size() == 1 ? labels.front() + " panel reads"
                                                   : joinLabels(labels) + " panels read");
  text += " " + (findings.size() == 1 ? std::string("one SNP")
                                      : std::to_string(findings.size()) + " SNPs");
  text += " in " + title;
  const bool anyCount = std::any_of(findings.begin(), findings.end(),
                                    [](const GenomeFinding* f) { return f->altCount.has_value(); });
  // Without a single known count the clause is left out, as "0 of them" would claim a result
  // nobody has.
  if (anyCount) {
    const auto carriers =
        std::count_if(findings.begin(), findings.end(),
                      [](const GenomeFinding* f) { return f->altCount.value_or(0) > 0; });
    text += "; you carry a variant at " + std::to_string(carriers) + " of them";
  }
  return text + ".";
}

}  // namespace ov
