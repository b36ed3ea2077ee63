/*
 * Turns a list of findings into the cards of a guided tour. Findings without a genotype are set
 * aside first, then one pass per card picks its subject: counts, the fullest chromosome, a trait,
 * a rare letter, a shared or doubled position, the sex chromosomes. Report rows are JSON, read
 * through small helpers that give none for missing values, so a card whose data is absent drops
 * out or takes its fallback text. The cards keep plain pointers into the caller's findings.
 */
#include "app/genome_explorer/genome_tour.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/genome_explorer/genome_report_source.h"
#include "app/genome_explorer/genome_style.h"
#include "app/genome_explorer/genotype_calls.h"
#include "platform/text/ascii_case.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"
#include "platform/text/trim.h"

namespace ov {
namespace {

// Counted against std::string::size, with the ellipsis taking one place of it.
constexpr std::size_t kSentenceLimit = 230;

// Spelled out so that the answer does not hang on the locale and a negative char needs no cast, as
// std::isspace would.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A row value as text, or none when absent or null.
std::optional<std::string> value(const json::Json& row, const char* key) {
  if (!row.is_object())
    return std::nullopt;
  auto it = row.find(key);
  if (it == row.end() || it->is_null())
    return std::nullopt;
  return json::textOf(*it);
}

// The fallback is tried only when the first key is absent or null. An empty string counts as
// present and is returned.
std::optional<std::string> firstPresent(const json::Json& row, const char* key,
                                        const char* fallback) {
  if (auto found = value(row, key))
    return found;
  return value(row, fallback);
}

// The separator goes in once there is some output, so a leading empty part adds none: "" and "A"
// give "A".
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty())
      out += separator;
    out += part;
  }
  return out;
}

// Expects 1 or 2; any other number would read as "one copy". Both callers drop a count of 0 first,
// and parseAlleles gives two letters at most.
std::string copiesText(int copies) {
  return copies == 2 ? "two copies" : "one copy";
}

// How often a row's "ALLELES" carry the letter under `letterKey`; none without either.
std::optional<int> copiesOf(const json::Json& row, const char* letterKey) {
  // The temporary behind the view lives until parseAlleles returns, and the result holds strings
  // of its own.
  const std::optional<Alleles> letters = parseAlleles(value(row, "ALLELES"));
  // Upper-cased because parseAlleles upper-cases its letters too. With "A/G", a wanted "a" counts
  // 1; with "G/G" it counts 0, which differs from none: the call is known, the letter is not in
  // it.
  const std::string wanted = text::asciiUpperCase(text::trim(value(row, letterKey).value_or("")));
  if (!letters || wanted.empty())
    return std::nullopt;
  return static_cast<int>(std::count(letters->begin(), letters->end(), wanted));
}

// Reads a share written for people: the percent sign is dropped and a comma taken as the decimal
// point, so "12,5 %" becomes 12.5.
std::optional<double> prevalence(const std::optional<std::string>& raw) {
  if (!raw)
    return std::nullopt;
  std::string cleaned;
  for (char c : *raw) {
    if (c == '%')
      continue;
    cleaned += c == ',' ? '.' : c;
  }
  return text::parseDouble(text::trim(cleaned));
}

}  // namespace

// Looks for the first full stop, exclamation or question mark that ends a sentence and cuts there.
// No input gives an empty string, so callers can append the result without a check.
std::string tourSentence(const std::optional<std::string>& input) {
  if (!input)
    return "";
  const std::string trimmed(text::trim(*input));
  std::string sentence = trimmed;
  // The search covers the first line only. Without an end mark on it, the whole trimmed text
  // stands and just the length limit applies.
  for (std::size_t i = 0; i < trimmed.size() && trimmed[i] != '\n'; ++i) {
    const char c = trimmed[i];
    // The mark must be followed by white space or the end of the text, otherwise "3.1 billion"
    // would be cut after "3.".
    if ((c == '.' || c == '!' || c == '?') &&
        (i + 1 == trimmed.size() || isSpace(trimmed[i + 1]))) {
      sentence = std::string(text::trim(std::string_view(trimmed).substr(0, i + 1)));
      break;
    }
  }
  if (sentence.size() > kSentenceLimit) {
    // White space at the cut is removed so that the ellipsis touches the last word.
    std::string cut = sentence.substr(0, kSentenceLimit - 1);
    while (!cut.empty() && isSpace(cut.back()))
      cut.pop_back();
    sentence = cut + "…";
  }
  return sentence;
}

// Four stops come in every tour that has a typed finding: the start, the busiest chromosome, the
// sex chromosomes and the closing card. The trait, the rare letter and the shared or doubled
// position are added when the data has them, which gives the upper bound of seven.
std::vector<TourStop> buildGenomeTour(const std::vector<GenomeFinding>& findings,
                                      const GenomeReference& reference) {
  // Pointers, not copies, because the stops hand them on. The caller's vector must therefore not
  // grow or move its elements while stops are in use.
  std::vector<const GenomeFinding*> typed;
  for (const GenomeFinding& finding : findings) {
    if (finding.alleles)
      typed.push_back(&finding);
  }
  std::vector<TourStop> stops;
  // This return also guards chromosomes.front() below, which needs at least one typed finding.
  if (typed.empty())
    return stops;

  // The vectors keep the order of first appearance, which later settles ties; the map only counts.
  std::vector<std::string> sources;
  std::vector<std::string> chromosomes;
  std::map<std::string, int> perChromosome;
  for (const GenomeFinding* finding : typed) {
    for (const auto& [source, row] : finding->rows) {
      if (std::find(sources.begin(), sources.end(), source) == sources.end())
        sources.push_back(source);
    }
    // The map starts a new chromosome at 0, so the test holds once per chromosome and each is
    // listed a single time.
    if (perChromosome[finding->chrom]++ == 0)
      chromosomes.push_back(finding->chrom);
  }
  const std::string count = std::to_string(typed.size());
  stops.push_back(
      {"explore", "Start here", count + " spots in 3.1 billion letters",
       "Your DNA is about 3.1 billion letters long, packed into 23 pairs of chromosomes. Your " +
           (sources.size() == 1 ? std::string("report reads")
                                : std::to_string(sources.size()) + " reports read") +
           " " + count + " specific spots, spread over " + std::to_string(chromosomes.size()) +
           " of the 24 chromosomes drawn here. Let's visit a few.",
       nullptr, std::nullopt, "chromosome", false});

  // Only a strictly larger count takes over, so of two chromosomes with 5 findings each the one
  // met first stays.
  std::string busiest = chromosomes.front();
  for (const std::string& chrom : chromosomes) {
    if (perChromosome[chrom] > perChromosome[busiest])
      busiest = chrom;
  }
  // Up to three different genes, in the order of the findings; a gene with several SNPs is named
  // once.
  std::vector<std::string> genes;
  for (const GenomeFinding* finding : typed) {
    if (finding->chrom == busiest && genes.size() < 3 &&
        std::find(genes.begin(), genes.end(), finding->gene) == genes.end())
      genes.push_back(finding->gene);
  }
  // The reference may not know the chromosome; the length is then shown as 0.
  const ChromosomeInfo* info = reference.chromosome(busiest);
  stops.push_back({"insights", "Busiest chromosome", "Chromosome " + busiest,
                   std::to_string(perChromosome[busiest]) +
                       " of your report SNPs sit on chromosome " + busiest + ", a " +
                       GenomeStyle::formatMb(info != nullptr ? info->length : 0) +
                       " stretch of DNA. Among its genes: " + joined(genes, ", ") + ".",
                   nullptr, busiest, std::nullopt, false});

  // The finding with the most copies of the wanted letter wins. As the count must rise to replace
  // the choice, the first one with two copies stays, and one with a single copy is kept only if no
  // double follows.
  const GenomeFinding* trait = nullptr;
  int traitCopies = 0;
  for (const GenomeFinding* finding : typed) {
    const json::Json* row = finding->row("pinnacor");
    if (row == nullptr)
      continue;
    const std::optional<int> copies = copiesOf(*row, "Allele");
    if (copies && *copies >= 1 && *copies > traitCopies) {
      trait = finding;
      traitCopies = *copies;
    }
  }
  if (trait != nullptr) {
    // No null check is needed: trait is set only after this row was found.
    const json::Json& row = *trait->row("pinnacor");
    const std::string name(
        text::trim(firstPresent(row, "Super Power Name", "Category").value_or("")));
    stops.push_back({"bolt", "A superpower", name.empty() ? trait->gene : trait->gene + ": " + name,
                     tourSentence(firstPresent(row, "Ability Explanation", "Gene Function")) +
                         " You carry " + copiesText(traitCopies) +
                         " of the letter your Pinnacor report looks for.",
                     trait, std::nullopt, std::nullopt, false});
  }

  // Looks for the smallest share of people among the letters carried here.
  const GenomeFinding* rare = nullptr;
  double rarest = 0;
  int rareCopies = 0;
  for (const GenomeFinding* finding : typed) {
    const json::Json* row = finding->row("skincareV2");
    if (row == nullptr)
      continue;
    const std::optional<int> copies = copiesOf(*row, "Bad Allele");
    if (!copies || *copies == 0)
      continue;
    // The share must match the own genotype: two copies are compared with the homozygous column,
    // one copy with the heterozygous one.
    const std::optional<double> share =
        prevalence(value(*row, *copies == 2 ? "Prevalence Homozygous" : "Prevalence Heterozygous"));
    // A share of 0 has to go, since it would beat every real value.
    if (!share || *share <= 0)
      continue;
    // The null test lets the first candidate in; rarest starts at 0, and no positive share lies
    // below that.
    if (rare == nullptr || *share < rarest) {
      rare = finding;
      rarest = *share;
      rareCopies = *copies;
    }
  }
  if (rare != nullptr) {
    // Shares under one percent read "<1", as 0.4 without decimals would show 0.
    const std::string percent = rarest >= 1 ? ov::text::formatFixed(rarest, 0) : "<1";
    stops.push_back({"spa", "Less common", rare->gene + ": about " + percent + "% of people",
                     "Your Skincare panel estimates that about " + percent + "% of people carry " +
                         copiesText(rareCopies) + " of this letter, like you. " +
                         tourSentence(value(*rare->row("skincareV2"), "Gene Function")),
                     rare, std::nullopt, std::nullopt, false});
  }

  // The finding with rows from the most sources, two at least; on a tie the first one stays. Only
  // when there is none does the two-copies stop take this place.
  const GenomeFinding* shared = nullptr;
  for (const GenomeFinding* finding : typed) {
    if (finding->rows.size() >= 2 &&
        (shared == nullptr || finding->rows.size() > shared->rows.size()))
      shared = finding;
  }
  if (shared != nullptr) {
    std::vector<std::string> labels;
    for (const auto& [source, row] : shared->rows)
      labels.push_back(sourceFor(source).label);
    stops.push_back({"hub", "One spot, several stories", shared->gene,
                     "This single position (" + shared->rsid + ") is read by your " +
                         joined(labels, " and ") +
                         " reports. One gene often touches several parts of how your body works.",
                     shared, std::nullopt, std::nullopt, false});
  } else {
    std::vector<const GenomeFinding*> doubles;
    for (const GenomeFinding* finding : typed) {
      if (finding->altCount == 2)
        doubles.push_back(finding);
    }
    if (!doubles.empty()) {
      // Takes the middle of the list: index 2 of five or of four, index 0 of a single one.
      const GenomeFinding* middle = doubles[doubles.size() / 2];
      stops.push_back({"content_copy", "Two copies", middle->gene,
                       "You carry the variant letter on both copies of chromosome " +
                           middle->chrom + ", one inherited from each parent.",
                       middle, std::nullopt, "homozygous", false});
    }
  }

  std::vector<const GenomeFinding*> sex;
  for (const GenomeFinding* finding : typed) {
    if (finding->chrom == "X" || finding->chrom == "Y")
      sex.push_back(finding);
  }
  if (!sex.empty()) {
    stops.push_back(
        {"wc", "The sex chromosomes", sex.front()->gene + " on chromosome " + sex.front()->chrom,
         std::to_string(sex.size()) +
             " of your report SNPs sit on the sex chromosomes. Genes on X work a little "
             "differently: with XY there is only one copy, and with XX one copy is mostly "
             "switched off in each cell.",
         sex.front(), std::nullopt, "sex", false});
  } else {
    // With no finding to open, X is named as the chromosome so that "Show me" still has a target.
    stops.push_back(
        {"wc", "The sex chromosomes", "X and Y",
         "None of your report SNPs sit on X or Y yet. X is a large, gene-rich chromosome; Y is "
         "small and carries few genes.",
         nullptr, "X", "sex", false});
  }

  // Carries neither finding nor chromosome: the card offers its coverage button only when both are
  // missing.
  stops.push_back(
      {"donut_large", "Keep exploring", "What's read, and what isn't",
       "The coverage view shows, chromosome by chromosome, which report spots have a reading in "
       "your data and which panels you can still add. Or tap any chromosome to zoom in.",
       nullptr, std::nullopt, std::nullopt, true});
  return stops;
}

}  // namespace ov
