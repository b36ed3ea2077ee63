/*
 * Turns a finding and the raw JSON rows of its panels into the short texts that the sheet and the
 * gene view show. Row values pass through rowText, which makes a missing key and a null read alike
 * as an empty string, so callers only test for emptiness. A legacy row's zygosity code is first
 * fitted to the number of letters in the finding, then mapped to a sentence, and a remark follows
 * when the flagged allele proves to be the reference one. Long values are shortened by cutText on
 * the way out.
 */
#include "app/genome_explorer/finding_reading.h"

#include "app/genome_explorer/genome_report_source.h"
#include "app/genome_explorer/genome_style.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

// Strings come back without quotes, anything else non-null as its JSON text, so the number 2 reads
// as "2".
std::string textOf(const json::Json& value) {
  if (value.is_null())
    return "";
  if (value.is_string())
    return value.get<std::string>();
  return value.dump();
}

// at() is reached only for an object that has the key. Trimming makes a value of blanks count as
// empty.
std::string rowText(const json::Json& row, const char* key) {
  if (!row.is_object() || !row.contains(key))
    return "";
  return std::string(text::trim(textOf(row.at(key))));
}

// A row with a pepBenefit key is read by that key alone and its zygosity is ignored. An unknown
// pepBenefit value still gives the "No reading" sentence, while an unknown zygosity gives none.
std::optional<std::string> readingOf(const json::Json& row, const std::string& zygosity) {
  if (row.is_object() && row.contains("pepBenefit")) {
    const std::string pep = rowText(row, "pep");
    const std::string phrase = pep.empty() ? "the performance-linked allele"
                                           : "the performance-linked allele (" + pep + ")";
    const std::string benefit = rowText(row, "pepBenefit");
    if (benefit == "full")
      return "Full benefit: you carry " + phrase;
    if (benefit == "partial")
      return "Partial benefit: one copy of " + phrase;
    if (benefit == "none")
      return "No benefit: you do not carry " + phrase;
    return "No reading for this SNP in your data";
  }
  if (zygosity == "favorableHom")
    return "No copies of the allele this panel flags";
  if (zygosity == "het")
    return "One copy of the allele this panel flags";
  if (zygosity == "unfavorableHom")
    return "Two copies of the allele this panel flags";
  if (zygosity == "favorableHemi")
    return "Your single copy does not carry the flagged allele";
  if (zygosity == "unfavorableHemi")
    return "Your single copy carries the flagged allele";
  if (zygosity == "noCall")
    return "No reading for this SNP in your data";
  // An empty or unknown code leaves the line out, unlike "noCall", which is stated in words.
  return std::nullopt;
}

// Counted in UTF-8 characters.
std::size_t characters(const std::string& text) {
  std::size_t count = 0;
  // UTF-8 continuation bytes have 10 as their top bits, so counting the other bytes counts
  // characters: "é" is two bytes but adds 1.
  for (unsigned char c : text)
    count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace

// The limit must be at least 1, since limit - 1 is unsigned and would wrap at 0.
std::string cutText(const std::string& text, std::size_t limit) {
  if (characters(text) <= limit)
    return text;
  std::size_t kept = 0;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    // Stops on the first byte of a character, so the cut never splits one. With limit 4 and
    // "abcdef", kept is 3 on reaching "d", i is 3, and the result is "abc…", four characters long.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (kept == limit - 1)
        break;
      ++kept;
    }
  }
  return text.substr(0, i) + "\u2026";
}

bool flagsReferenceAllele(const json::Json& row, const GenomeFinding& finding) {
  // Needs both the letters and a variant count to compare with. Rows with pepBenefit are out
  // because their reading doesn't use the zygosity.
  if (!finding.alleles || !finding.altCount || (row.is_object() && row.contains("pepBenefit")))
    return false;
  const std::string z = rowText(row, "_zygosity");
  const int letters = static_cast<int>(finding.alleles->size());
  // Copies of the flagged allele that the panel's code stands for. On a one-letter call
  // "unfavorableHom" means one copy, not two.
  int flagged = 0;
  if (z == "favorableHom" || z == "favorableHemi")
    flagged = 0;
  else if (z == "het" || z == "unfavorableHemi")
    flagged = 1;
  else if (z == "unfavorableHom")
    flagged = letters == 1 ? 1 : 2;
  else
    return false;
  // If the panel flags the variant, both counts agree; if it flags the reference letter, its count
  // is the rest of the letters. "unfavorableHom" with two letters and altCount 0 gives 2 != 0 and
  // 2 == 2 - 0, so true. "het" with altCount 1 fits both readings and gives false.
  return flagged != *finding.altCount && flagged == letters - *finding.altCount;
}

std::optional<std::string> legacyPanelReading(const json::Json& row, const GenomeFinding& finding) {
  std::string z = rowText(row, "_zygosity");
  // The Hom sentences speak of no copies or two, which doesn't suit a single letter, so these
  // codes switch to the single-copy wording.
  if (finding.alleles && finding.alleles->size() == 1) {
    if (z == "favorableHom")
      z = "favorableHemi";
    else if (z == "unfavorableHom")
      z = "unfavorableHemi";
  }
  std::optional<std::string> reading = readingOf(row, z);
  // The check reads the row's own code, not the adjusted z, and handles a Hom code on one letter
  // itself.
  if (reading && flagsReferenceAllele(row, finding))
    *reading += ". Here the allele it flags is the reference one";
  return reading;
}

std::vector<std::pair<std::string, std::string>> legacyPanelLines(const json::Json& row) {
  // Table order is both display order and priority, since only the first four usable values get
  // in. "topic" and "category" share a label, so the category shows only when the topic gave no
  // line.
  static const std::pair<const char*, const char*> kKeys[] = {{"condition", "Condition"},
                                                              {"topic", "Topic"},
                                                              {"category", "Topic"},
                                                              {"phenotype", "Trait"},
                                                              {"geneFunction", "Gene function"},
                                                              {"consequences", "What it affects"},
                                                              {"effect", "Effect"},
                                                              {"treatment", "Treatment"},
                                                              {"class", "Drug class"},
                                                              {"sideEffects", "Side effects"},
                                                              {"variation", "Variant"},
                                                              {"commentary", "Notes"}};
  std::vector<std::pair<std::string, std::string>> lines;
  for (const auto& [key, label] : kKeys) {
    if (lines.size() == 4)
      break;
    const std::string value = rowText(row, key);
    if (value.empty() || value == "N/A")
      continue;
    bool shown = false;
    for (const auto& line : lines)
      shown = shown || line.first == label;
    if (!shown)
      lines.emplace_back(label, cutText(value, 400));
  }
  return lines;
}

std::optional<std::string> panelReading(const std::string& sourceId, const json::Json& row,
                                        const GenomeFinding& finding) {
  if (sourceFor(sourceId).isLegacy())
    return legacyPanelReading(row, finding);
  // The keys are tried in order and the first real value wins; "NA" and "-" count as blank.
  for (const char* key : {"Super Power Name", "Effect on Gene", "Mutation Effect", "Category"}) {
    const std::string value = rowText(row, key);
    if (!value.empty() && value != "NA" && value != "-")
      return cutText(value, 160);
  }
  return std::nullopt;
}

std::optional<std::string> findingBand(const GenomeFinding& finding,
                                       const GenomeReference& reference) {
  const ChromosomeInfo* info = reference.chromosome(finding.chrom);
  // A chromosome the reference doesn't know gives no band.
  return info ? info->bandAt(finding.pos) : std::nullopt;
}

std::string findingPositionLine(const GenomeFinding& finding, const GenomeReference& reference) {
  std::string line = finding.rsid + "  \u00b7  chromosome " + finding.chrom;
  if (auto band = findingBand(finding, reference))
    line += " (" + *band + ")";
  line += "  \u00b7  ";
  if (finding.approximate)
    line += "near ";
  return line + GenomeStyle::formatPos(finding.pos);
}

std::string genotypeNote(const GenomeFinding& finding) {
  // The flipped strand is tested first because such a finding may also have a variant count, and
  // the plain sentence would hide the flip.
  if (finding.strandFlipped)
    return "Shown on the reference strand (your report lists the opposite strand). One letter "
           "comes from each parent.";
  // A finding without letters gets the plain sentence too, so the last text is left for letters
  // that have no variant count.
  if (finding.altCount || !finding.alleles)
    return "One letter comes from each parent.";
  return "Your letters can't be matched to a single DNA strand here (e.g. an A/T or C/G SNP), so "
         "the variant count is left to the full report.";
}

bool isVariantLetter(const GenomeFinding& finding, const std::string& letter) {
  // Without a variant count no letter is marked, even if it differs from the reference.
  return finding.altCount.has_value() && finding.ref.has_value() && letter != *finding.ref;
}

std::vector<std::string> findingTerms(const GenomeFinding& finding, bool hasBand) {
  std::vector<std::string> terms = {"genotype"};
  // One-letter calls and missing calls get neither word, as both describe a pair.
  if (finding.alleles && finding.alleles->size() == 2) {
    terms.push_back((*finding.alleles)[0] != (*finding.alleles)[1] ? "heterozygous" : "homozygous");
  }
  terms.push_back("variant");
  terms.push_back("rsid");
  if (hasBand)
    terms.push_back("band");
  if (finding.strandFlipped)
    terms.push_back("plus_strand");
  // An unexpected pair also lacks a count here, but strand ambiguity isn't offered as its
  // explanation.
  if (finding.alleles && !finding.altCount && !finding.unexpectedPair)
    terms.push_back("strand_ambiguous");
  if (!finding.alleles)
    terms.push_back("no_call");
  return terms;
}

std::string joinLabels(const std::vector<std::string>& labels) {
  std::string joined;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The separator goes before every label but the first: for three labels, ", " at i = 1 and "
    // and " at i = 2.
    if (i > 0)
      joined += i + 1 == labels.size() ? " and " : ", ";
    joined += labels[i];
  }
  return joined;
}

}  // namespace ov
