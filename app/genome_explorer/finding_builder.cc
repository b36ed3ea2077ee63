/*
 * Merges what several reports say about one rsid into a single finding. add and addLegacy may be
 * called repeatedly: the first letters of each length and the first reference base win, while an
 * exact position replaces an approximate one. Both return whether a position is known so far.
 * build then uses up the builder: it checks the genes against the position, picks the letters by
 * the expected number of copies and compares them with the reference strand.
 */
#include "app/genome_explorer/finding_builder.h"

#include <algorithm>
#include <charconv>

#include "app/genome_explorer/explorer_text.h"
#include "app/legacy_reports/legacy_report.h"
#include "platform/text/ascii_case.h"
#include "platform/text/trim.h"

namespace ov {
namespace {

constexpr std::int64_t kNearGene = 500'000;
constexpr std::string_view kGeneSeparators = " \t\n\r\f\v/,";

// A row value as trimmed text; none when absent, null, empty or "NA".
std::optional<std::string> rowText(const json::Json& row, const char* key) {
  if (!row.is_object())
    return std::nullopt;
  auto it = row.find(key);
  if (it == row.end() || it->is_null())
    return std::nullopt;
  // Trimming comes first, so " NA " counts as absent too; the comparison is case-sensitive.
  std::string value(text::trim(json::textOf(*it)));
  if (value.empty() || value == "NA")
    return std::nullopt;
  return value;
}

// The zygosity's name as the explorer's rows carry it under "_zygosity".
const char* zygosityName(Zygosity zygosity) {
  switch (zygosity) {
    case Zygosity::favorableHom:
      return "favorableHom";
    case Zygosity::het:
      return "het";
    case Zygosity::unfavorableHom:
      return "unfavorableHom";
    case Zygosity::favorableHemi:
      return "favorableHemi";
    case Zygosity::unfavorableHemi:
      return "unfavorableHemi";
    case Zygosity::noCall:
      return "noCall";
    case Zygosity::other:
      break;
  }
  return "other";
}

std::optional<std::int64_t> parseInteger(const std::optional<std::string>& value) {
  if (!value)
    return std::nullopt;
  std::int64_t number = 0;
  const char* begin = value->data();
  const char* end = begin + value->size();
  // from_chars does not accept a leading plus, so it is skipped here. The whole text must be a
  // number: "+123" gives 123, while "12.5" and a value too large for 64 bits give none.
  if (begin != end && *begin == '+')
    ++begin;
  auto [at, error] = std::from_chars(begin, end, number);
  if (error != std::errc() || at != end)
    return std::nullopt;
  return number;
}

}  // namespace

// Keeps one-letter and two-letter calls in separate slots, the first of each winning, and notes
// per slot whether it came from a table row, as build weighs that. Calls of other lengths are
// dropped.
void FindingBuilder::call(std::optional<Alleles> letters, bool fromTable) {
  if (!letters)
    return;
  if (letters->size() == 1 && !single_) {
    single_ = std::move(letters);
    singleFromTable_ = fromTable;
  } else if (letters->size() == 2 && !pair_) {
    pair_ = std::move(letters);
    pairFromTable_ = fromTable;
  }
}

// Stands in for a missing position: a gene from 1,000 to 2,000 places the finding at 1,500. The
// approximate mark lets a later exact position replace it; a position already set is left alone.
void FindingBuilder::placeAtGeneMidpoint(const GenomeReference& reference) {
  if (pos_ || !gene_)
    return;
  const GeneSpan* span = reference.gene(*gene_);
  std::optional<std::string> chrom = reference.geneChrom(*gene_);
  if (span == nullptr || !chrom)
    return;
  chrom_ = std::move(chrom);
  pos_ = (span->start + span->end) / 2;
  approximate_ = true;
}

void FindingBuilder::addGeneText(std::string_view geneText) {
  // Every gene text is kept for the check in build, though only the first sets gene_.
  genes_.emplace_back(geneText);
  if (!gene_)
    gene_ = canonicalGene(geneText);
}

void FindingBuilder::keepRow(const std::string& sourceId, json::Json row) {
  // Replaces a source's row in place, so the sources keep the order in which they first arrived.
  for (auto& entry : rows_) {
    if (entry.first == sourceId) {
      entry.second = std::move(row);
      return;
    }
  }
  rows_.emplace_back(sourceId, std::move(row));
}

bool FindingBuilder::add(const std::string& sourceId, json::Json row,
                         const GenomeReference& reference) {
  reference_ = &reference;
  // The gene must be taken before the position, because the midpoint fallback below needs gene_.
  if (auto geneText = rowText(row, "Gene"))
    addGeneText(*geneText);
  call(parseAlleles(rowText(row, "ALLELES")), true);
  // Until a reference base is known, the alternatives are cleared and read again along with it, so
  // ref_ and alts_ never mix two rows. "g, t" becomes "G" and "T".
  if (!ref_) {
    if (auto ref = rowText(row, "ref_38"))
      ref_ = text::asciiUpperCase(*ref);
    alts_.clear();
    const std::string altText = rowText(row, "alt_38").value_or("");  // split returns views into it
    for (std::string_view piece : explorer_text::split(altText, ",")) {
      std::string alt = text::asciiUpperCase(text::trim(piece));
      if (!alt.empty())
        alts_.push_back(std::move(alt));
    }
  }
  if (!pos_ || approximate_) {
    const std::optional<std::string> chrom = rowText(row, "chrom");
    const std::optional<std::int64_t> start = parseInteger(rowText(row, "start_38"));
    const std::string normalized = chrom ? normalizeChrom(*chrom) : std::string();
    // Accepts only a positive start on a chromosome that the explorer draws; anything else falls
    // back to the gene.
    if (chrom && start && *start > 0 && drawnChromosomeIndex(normalized) >= 0) {
      chrom_ = normalized;
      pos_ = *start;
      approximate_ = false;
    } else {
      placeAtGeneMidpoint(reference);
    }
  }
  // Moved last, since the steps above still read the row.
  keepRow(sourceId, std::move(row));
  return pos_.has_value();
}

bool FindingBuilder::addLegacy(const std::string& sourceId, const LegacyFinding& finding,
                               const GenomePositionMap& positions,
                               const GenomeReference& reference) {
  // Unlike add, this leaves a row already kept for the source as it is.
  if (std::none_of(rows_.begin(), rows_.end(),
                   [&](const auto& entry) { return entry.first == sourceId; })) {
    // Raw data that is not an object becomes an empty one, so that the zygosity can still be
    // stored under its key.
    json::Json row = finding.raw.is_object() ? finding.raw : json::Json::object();
    row["_zygosity"] = zygosityName(finding.zygosity);
    rows_.emplace_back(sourceId, std::move(row));
  }
  reference_ = &reference;
  const std::string_view geneText = text::trim(finding.gene);
  if (!geneText.empty())
    addGeneText(geneText);
  call(parseLegacyGenotype(finding.genotype), false);
  auto known = positions.find(rsid_);
  if (known != positions.end() && (!pos_ || approximate_)) {
    chrom_ = known->second.chrom;
    pos_ = known->second.pos;
    approximate_ = false;
    if (!ref_ && known->second.ref) {
      ref_ = known->second.ref;
      alts_ = known->second.alts;
    }
  } else {
    // Also reached when an exact position is already set; the call then returns without changing
    // it.
    placeAtGeneMidpoint(reference);
  }
  return pos_.has_value();
}

// The pseudoautosomal parts are left out because X shares them with Y, so a single copy is not
// expected there.
bool FindingBuilder::hasSingleOnX() const {
  return single_ && chrom_ == "X" && pos_ && !inPseudoautosomal("X", *pos_);
}

std::optional<GenomeFinding> FindingBuilder::build(bool oneX) && {
  if (!chrom_ || !pos_)
    return std::nullopt;
  std::optional<std::string> gene = gene_;
  // An approximate position was derived from the gene itself, so checking the gene against it
  // would prove nothing.
  if (!approximate_ && reference_ != nullptr) {
    std::vector<std::string> candidates;
    for (const std::string& geneText : genes_) {
      for (std::string_view token : explorer_text::split(geneText, kGeneSeparators)) {
        if (token.empty())
          continue;
        std::string candidate(geneAlias(text::asciiUpperCase(token)).value_or(token));
        if (reference_->gene(candidate) != nullptr &&
            std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
          candidates.push_back(std::move(candidate));
      }
    }
    // When no token names a gene in the reference, there is nothing to compare and the finding
    // keeps its gene.
    if (!candidates.empty()) {
      std::vector<std::string> near;
      for (const std::string& candidate : candidates) {
        const GeneSpan* span = reference_->gene(candidate);
        const std::optional<std::string> chrom = reference_->geneChrom(candidate);
        if (span == nullptr || chrom != chrom_)
          continue;
        // Zero inside the gene, otherwise the gap to its nearer end. For a gene from 1,000,000 to
        // 1,050,000, position 1,200,000 is 150,000 away and near, while 1,600,000 is 550,000 away
        // and too far.
        const std::int64_t distance =
            std::max({span->start - *pos_, *pos_ - span->end, std::int64_t{0}});
        if (distance <= kNearGene)
          near.push_back(candidate);
      }
      // Known genes that all lie elsewhere contradict the position, so no finding is made.
      if (near.empty())
        return std::nullopt;
      // The first gene seen is kept if it is near; otherwise the first near candidate takes its
      // place.
      if (!gene || std::find(near.begin(), near.end(), *gene) == near.end())
        gene = near.front();
    }
  }

  const bool oneCopy =
      (*chrom_ == "Y" || (*chrom_ == "X" && oneX)) && !inPseudoautosomal(*chrom_, *pos_);
  std::optional<Alleles> letters;
  bool trusted = false;
  bool unexpected = false;
  if (oneCopy) {
    if (single_) {
      letters = single_;
      // A single letter also counts as trusted when a table pair repeats it, as the pair A, A does
      // for A.
      trusted = singleFromTable_ || (pairFromTable_ && pair_ && (*pair_)[0] == (*pair_)[1] &&
                                     (*pair_)[0] == (*single_)[0]);
    } else if (pair_) {
      // With one copy expected, equal letters collapse to one: G, G becomes G. Two different
      // letters are kept but marked unexpected, which skips the strand comparison below.
      if ((*pair_)[0] == (*pair_)[1]) {
        letters = Alleles{(*pair_)[0]};
        trusted = pairFromTable_;
      } else {
        letters = pair_;
        unexpected = true;
      }
    }
  } else if (pair_) {
    letters = pair_;
    trusted = pairFromTable_;
  } else {
    letters = single_;
    trusted = singleFromTable_;
  }

  std::optional<StrandCall> strand;
  if (!unexpected)
    strand = referenceStrandCall(letters, ref_, alts_, trusted);

  GenomeFinding finding;
  finding.rsid = rsid_;
  finding.chrom = *chrom_;
  finding.pos = *pos_;
  finding.approximate = approximate_;
  // Without any gene, the rsid serves as the name.
  finding.gene = gene.value_or(rsid_);
  finding.alleles = strand ? std::optional<Alleles>(strand->letters) : letters;
  finding.ref = ref_;
  finding.alts = alts_;
  if (strand) {
    // Counts the letters that differ from the reference, after any strand change: A and G against
    // reference A give 1.
    finding.altCount = static_cast<int>(
        std::count_if(strand->letters.begin(), strand->letters.end(),
                      [this](const std::string& letter) { return letter != *ref_; }));
  }
  // Empties the builder's rows, which is why build is callable only on an rvalue.
  finding.rows = std::move(rows_);
  finding.strandFlipped = strand && strand->flipped;
  finding.unexpectedPair = unexpected;
  return finding;
}

}  // namespace ov
