/*
 * Reads genotype texts into allele letters, maps gene names to one symbol, and turns letters to
 * the reference strand where the known alleles allow it. Parsing comes first: its upper-case
 * letters are what referenceStrandCall compares with the reference and alternative alleles. Two
 * more helpers answer questions about the sex chromosomes: whether a position is pseudoautosomal,
 * and whether a sex text means one X. The functions keep no state, and those returning an optional
 * give none for input they cannot settle.
 */
#include "app/genome_explorer/genotype_calls.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "app/genome_explorer/explorer_text.h"
#include "platform/text/ascii_case.h"
#include "platform/text/trim.h"

namespace ov {
namespace {

// Keys must be upper case, since the lookup compares exactly. The size must match the entries: a
// larger one would leave empty pairs, and an empty name would then find an empty gene.
constexpr std::array<std::pair<std::string_view, std::string_view>, 41> kAliases{{
    {"5-HTR2A", "HTR2A"},  {"5HT2A", "HTR2A"},        {"5HT1A", "HTR1A"},   {"5HT1B", "HTR1B"},
    {"CPT1", "CPT1A"},     {"5HT3B", "HTR3B"},        {"5HTR3B", "HTR3B"},  {"5-HTTLPR", "SLC6A4"},
    {"5HTTLPR", "SLC6A4"}, {"NET", "SLC6A2"},         {"TPH", "TPH1"},      {"MAO-A", "MAOA"},
    {"MAO-B", "MAOB"},     {"GR", "NR3C1"},           {"GRIA3A", "GRIA3"},  {"ADBR2", "ADRB2"},
    {"BCMO1", "BCO1"},     {"BHMT08", "BHMT"},        {"DEC2", "BHLHE41"},  {"C6ORF10", "TSBP1"},
    {"COX2", "PTGS2"},     {"CPOX4", "CPOX"},         {"CTFR", "CFTR"},     {"DARC", "ACKR1"},
    {"EMID2", "COL26A1"},  {"G6PC", "G6PC1"},         {"GBA", "GBA1"},      {"GLUT2", "SLC2A2"},
    {"HIF-1A", "HIF1A"},   {"IKBKAP", "ELP1"},        {"IL-1BETA", "IL1B"}, {"IL-23R", "IL23R"},
    {"IL33R", "IL1RL1"},   {"ILR15A", "IL15RA"},      {"MMP-3", "MMP3"},    {"MYBC3", "MYBPC3"},
    {"NRF2", "NFE2L2"},    {"PGC1-BETA", "PPARGC1B"}, {"TPMP", "TPMT"},     {"VEGF", "VEGFA"},
    {"VEGFR2", "KDR"},
}};

// The empty test is needed because all_of holds for an empty range. Lower-case letters do not
// count as bases.
bool isBaseRun(std::string_view piece) {
  return !piece.empty() && std::all_of(piece.begin(), piece.end(), [](char c) {
    return c == 'A' || c == 'C' || c == 'G' || c == 'T';
  });
}

// Anything but one of the four single bases comes back unchanged.
std::string complement(std::string_view letter) {
  if (letter == "A")
    return "T";
  if (letter == "T")
    return "A";
  if (letter == "C")
    return "G";
  if (letter == "G")
    return "C";
  return std::string(letter);
}

}  // namespace

std::optional<Alleles> parseAlleles(std::optional<std::string_view> input) {
  if (!input)
    return std::nullopt;
  const std::string upper = text::asciiUpperCase(*input);
  // A view into upper, which must therefore stay alive until the pieces are copied.
  const std::string_view genotype = text::trim(upper);
  if (genotype.empty() || genotype == "NA" || genotype == "--")
    return std::nullopt;
  Alleles pieces;
  // A separator allows pieces of any length, so "AT/A" gives AT and A. Without one only two
  // characters can be split with certainty: "ag" gives A and G, while "ATA" could be AT + A or A +
  // TA and gives none.
  if (genotype.find_first_of("|/") != std::string_view::npos) {
    for (std::string_view piece : explorer_text::split(genotype, "|/"))
      pieces.emplace_back(text::trim(piece));
  } else if (genotype.size() == 2) {
    pieces = {std::string(1, genotype[0]), std::string(1, genotype[1])};
  } else {
    return std::nullopt;
  }
  if (pieces.size() != 2 || !isBaseRun(pieces[0]) || !isBaseRun(pieces[1]))
    return std::nullopt;
  return pieces;
}

// The result may hold one letter, so callers cannot count on two: "a" gives A alone, "AG" gives A
// and G.
std::optional<Alleles> parseLegacyGenotype(std::string_view input) {
  const std::string upper = text::asciiUpperCase(text::trim(input));
  if (upper.size() == 1 && isBaseRun(upper))
    return Alleles{upper};
  return parseAlleles(upper);
}

// The returned view points into the constant table and stays valid after upperName is gone.
std::optional<std::string_view> geneAlias(std::string_view upperName) {
  for (const auto& [alias, gene] : kAliases) {
    if (alias == upperName)
      return gene;
  }
  return std::nullopt;
}

// Only the lookup ignores case: "cox2/x" gives PTGS2 through the alias COX2, but a name without an
// alias keeps its own spelling.
std::string canonicalGene(std::string_view geneText) {
  const std::string_view first =
      explorer_text::split(text::trim(geneText), " \t\n\r\f\v/,").front();
  if (auto alias = geneAlias(text::asciiUpperCase(first)))
    return std::string(*alias);
  return std::string(first);
}

// Tries the letters as they stand, then their complements, against the set of reference and
// alternative alleles. With ref C and alt T, the call C/T stays, A/G turns into T/C with flipped
// set, and A/C gives none, as its complement T/G has a G outside the set.
std::optional<StrandCall> referenceStrandCall(const std::optional<Alleles>& letters,
                                              const std::optional<std::string>& ref,
                                              const std::vector<std::string>& alts, bool trusted) {
  if (!letters || !ref || ref->empty())
    return std::nullopt;
  std::set<std::string> alleleSet(alts.begin(), alts.end());
  alleleSet.insert(*ref);
  const auto inSet = [&](const std::string& letter) { return alleleSet.contains(letter); };
  // Comes before the single-letter tests so that longer alleles can still match exactly. Without
  // alternatives the set holds just the reference, and a match is not taken as proof of the
  // strand.
  if (!alts.empty() && std::all_of(letters->begin(), letters->end(), inSet))
    return StrandCall{*letters, false};
  // From here on only single letters are handled, because complement does not turn longer alleles.
  if (std::any_of(alleleSet.begin(), alleleSet.end(),
                  [](const std::string& allele) { return allele.size() != 1; }))
    return std::nullopt;
  if (!std::all_of(letters->begin(), letters->end(), [](const std::string& letter) {
        return letter.size() == 1 && isBaseRun(letter);
      }))
    return std::nullopt;
  // Trusted letters are kept even when the set lacks them: G/G with ref C and alt T stays G/G
  // here, but becomes C/C when untrusted.
  if (trusted)
    return StrandCall{*letters, false};
  if (alts.empty())
    return std::nullopt;
  // The sets A/T and C/G are their own complement: letters that were not in them before are not in
  // them after turning either.
  if (alleleSet.size() == 2) {
    std::set<std::string> complemented;
    for (const std::string& allele : alleleSet)
      complemented.insert(complement(allele));
    if (complemented == alleleSet)
      return std::nullopt;
  }
  Alleles flipped;
  for (const std::string& letter : *letters)
    flipped.push_back(complement(letter));
  if (std::all_of(flipped.begin(), flipped.end(), inSet))
    return StrandCall{std::move(flipped), true};
  return std::nullopt;
}

// Takes the bare names "X" and "Y"; "chrX" gives false. The first region has the same bounds on
// both chromosomes, the second lies elsewhere on Y but is as long, 329,513 positions.
bool inPseudoautosomal(std::string_view chrom, std::int64_t pos) {
  const auto within = [pos](std::int64_t low, std::int64_t high) {
    return pos >= low && pos <= high;
  };
  if (chrom == "X")
    return within(10'001, 2'781'479) || within(155'701'383, 156'030'895);
  if (chrom == "Y")
    return within(10'001, 2'781'479) || within(56'887'903, 57'217'415);
  return false;
}

// Case and outer spaces do not matter: " M " gives true. Testing the optional itself only tells
// whether the sex is known; the value says whether there is one X.
std::optional<bool> oneXFromSex(std::optional<std::string_view> sex) {
  if (!sex)
    return std::nullopt;
  const std::string value = text::asciiLowerCase(text::trim(*sex));
  if (value == "male" || value == "m")
    return true;
  if (value == "female" || value == "f")
    return false;
  return std::nullopt;
}

}  // namespace ov
