/*
 * Keeps the explorer's glossary texts in one constant table and builds web addresses for the terms
 * that have a glossary entry online. Chips and popups look terms up by key, so a key works as an
 * identifier in code while the title and body are what the user reads. The optional anchor in an
 * entry decides whether an address can be built from it.
 */
#include "app/genome_explorer/genome_terms.h"

namespace ov {

// The table is a local static, built on the first call and kept until the program ends, so other
// code may hold references to its entries. The language makes that first construction happen once
// even with several threads. The transparent comparison lets find() and contains() take a string
// view or a literal without building a string.
const std::map<std::string, GenomeTerm, std::less<>>& genomeTerms() {
  // Each entry gives the key, then title, body and anchor in that order. Keys must be unique, as
  // the map would silently keep just one of two equal ones. Iteration follows the sorted keys, so
  // "arms" comes first whatever the order here. Adjacent literals are joined as they stand, so a
  // line that ends between words needs its trailing space. Some texts describe the drawing: "arms"
  // says that p is at the top or left, which matches chromosomePath(), so a change there needs a
  // change here.
  static const std::map<std::string, GenomeTerm, std::less<>> terms = {
      {"chromosome",
       {"Chromosome",
        "A long, tightly packaged DNA molecule. Most cells hold 23 pairs: 22 numbered pairs "
        "(autosomes, numbered roughly from largest to smallest) and one pair of sex chromosomes, "
        "XX or XY. One chromosome of each pair comes from each parent.",
        "chromosome"}},
      {"centromere",
       {"Centromere",
        "The pinched waist of a chromosome. Before a cell divides, the two copies of the "
        "chromosome are held together here. It splits the chromosome into a short arm (p) and a "
        "long arm (q). Its DNA is mostly long repeats, so very few genes or report SNPs sit "
        "inside it.",
        std::nullopt}},
      {"telomere",
       {"Telomere",
        "The protective cap at each end of a chromosome: thousands of repeats of the letters "
        "TTAGGG. Telomeres keep chromosome ends from fraying or sticking together, and they "
        "shorten a little each time a cell divides.",
        std::nullopt}},
      {"arms",
       {"p arm and q arm",
        "The centromere divides each chromosome into two arms. The short arm is called p (from "
        "the French \"petit\") and the long arm q. On this map p is at the top (or left when "
        "zoomed in). Band numbers count outward from the centromere, so 1p36 sits near the tip of "
        "chromosome 1's short arm.",
        std::nullopt}},
      {"band",
       {"Bands",
        "Stained under a microscope, chromosomes show light and dark stripes called bands. Each "
        "has an address: in 1p36.22, \"1\" is the chromosome, \"p\" the short arm, \"3\" the "
        "region, \"6\" the band and \".22\" the sub-band. Dark bands tend to be gene-poor and "
        "light bands gene-rich. The colours here are softened versions of that stain.",
        std::nullopt}},
      {"sex",
       {"X and Y",
        "The sex chromosomes. Most women carry two X chromosomes and most men an X and a Y. This "
        "map draws both for everyone. The Y chromosome is small and carries few genes, so few "
        "report SNPs sit there.",
        "chromosome"}},
      {"gene",
       {"Gene",
        "A stretch of DNA with the instructions for one product, usually a protein. On the zoomed "
        "view each gene is a bar covering the span it occupies; teal genes are the ones your "
        "reports look at.",
        std::nullopt}},
      {"base_pair",
       {"Base pairs and Mb",
        "Positions are counted in base pairs, the A\u2013T and C\u2013G \"rungs\" of the DNA "
        "ladder. "
        "1 Mb is one million base pairs; chromosome 1 is about 249 Mb long.",
        std::nullopt}},
      {"genotype",
       {"Genotype", "The two letters you carry at one position, one from each parent, such as C/T.",
        std::nullopt}},
      {"heterozygous",
       {"Heterozygous",
        "Your two letters at this position differ (for example C/T): one copy of the variant.",
        std::nullopt}},
      {"homozygous",
       {"Homozygous", "Your two letters at this position are the same (for example T/T).",
        std::nullopt}},
      {"imputation",
       {"Imputation",
        "DNA chips read a few hundred thousand positions. Imputation fills in millions more by "
        "matching your data to reference panels of fully sequenced people. Your reports read "
        "their SNPs from your imputed genome.",
        std::nullopt}},
      {"no_call",
       {"No-call",
        "A position with no genotype in your data: the chip didn't measure it and imputation "
        "couldn't fill it in confidently. Whole genome sequencing (WGS) reads nearly every "
        "position directly.",
        std::nullopt}},
      {"plus_strand",
       {"Plus strand",
        "The reference genome is written along one DNA strand, the plus strand. When your data "
        "lists the other strand, the map converts the letters (A\u2194T, C\u2194G) so they line up "
        "with the reference.",
        std::nullopt}},
      {"reference_genome",
       {"Reference genome (GRCh38)",
        "A standard human DNA sequence that everyone's DNA is compared against. Positions on this "
        "map use its current version, GRCh38. A \"variant\" is any letter that differs from it, "
        "which is common and usually harmless.",
        std::nullopt}},
      {"rsid",
       {"SNP ID (rsid)",
        "The catalogue number of a known DNA variant, such as rs1801133, so studies and reports "
        "can refer to the same spot.",
        std::nullopt}},
      {"strand_ambiguous",
       {"Strand-ambiguous SNP",
        "DNA has two strands, and labs sometimes read the opposite one. For A/T and C/G SNPs both "
        "strands give the same pair of letters, so the map can't tell which letter is the "
        "variant. Your full report handles these.",
        std::nullopt}},
      {"variant",
       {"Variant",
        "Any letter that differs from the reference genome. Most variants are common; whether one "
        "matters depends on the gene and is explained in your report.",
        std::nullopt}},
  };
  // Hands out a reference to the one table, not a copy, so entries found through it stay valid
  // after the call.
  return terms;
}

// Joins scheme, host, page and anchor. The host must come bare, without a scheme or a closing
// slash, since both are added here. For the "sex" term the result ends in
// "/glossary.php#chromosome", because that entry shares its anchor with "chromosome".
std::optional<std::string> glossaryUri(const GenomeTerm& term, std::string_view webSiteHost) {
  // No anchor means no address, which lets a caller leave the link out instead of opening the page
  // at its top.
  if (!term.anchor)
    return std::nullopt;
  // The view is turned into a string first so that the parts can be joined with plus. The anchor
  // goes in unescaped, so it may hold only characters that are valid in a URL fragment.
  return "https://" + std::string(webSiteHost) + "/glossary.php#" + *term.anchor;
}

}  // namespace ov
