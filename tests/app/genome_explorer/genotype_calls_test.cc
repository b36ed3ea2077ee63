/*
 * Covers the helpers that turn raw report text into genotype data: allele and gene parsing,
 * matching of letters to the reference strand, pseudoautosomal bounds and the X count from a
 * stated sex. Most cases are tables of input and expected result. Input that cannot be read, or
 * letters that cannot be placed, must give nullopt instead of a guess.
 */
#include "app/genome_explorer/genotype_calls.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

using A = Alleles;

TEST(GenotypeCallsTest, ParseAlleles) {
  // Two alleles may be split by "/" or "|", or written as exactly two bases together. "AGT" is
  // refused because nothing shows where it divides, "NA" and "DI" because they are not pairs of
  // bases.
  const std::vector<std::pair<std::optional<std::string>, std::optional<A>>> cases = {
      {"A/G", A{"A", "G"}},         {"a|g", A{"A", "G"}},   {" ag ", A{"A", "G"}},
      {"AT/A", A{"AT", "A"}},       {"C | T", A{"C", "T"}}, {"NA", std::nullopt},
      {"", std::nullopt},           {"--", std::nullopt},   {"A", std::nullopt},
      {"A/", std::nullopt},         {"A/-", std::nullopt},  {"N/A", std::nullopt},
      {"A/G/T", std::nullopt},      {"AGT", std::nullopt},  {"DI", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(parseAlleles(text), expected) << text.value_or("(null)");
}

TEST(GenotypeCallsTest, ParseLegacyGenotype) {
  // A lone letter is accepted here, while parseAlleles refuses it.
  EXPECT_EQ(parseLegacyGenotype(" g "), A{"G"});
  EXPECT_EQ(parseLegacyGenotype("GG"), (A{"G", "G"}));
  EXPECT_EQ(parseLegacyGenotype("N"), std::nullopt);
  EXPECT_EQ(parseLegacyGenotype("--"), std::nullopt);
}

TEST(GenotypeCallsTest, CanonicalGene) {
  // Known variants and misspellings map to one symbol; "vdr" has no mapping and keeps its case. Of
  // several names, the first is taken.
  for (const auto& [text, gene] :
       std::vector<std::pair<std::string, std::string>>{{" MTHFR/MTR", "MTHFR"},
                                                        {"cox2 (PTGS2)", "PTGS2"},
                                                        {"Mao-a", "MAOA"},
                                                        {"ctfr", "CFTR"},
                                                        {"vdr, gc", "vdr"},
                                                        {"TPMP", "TPMT"}}) {
    EXPECT_EQ(canonicalGene(text), gene) << text;
  }
}

TEST(GenotypeCallsTest, ReferenceStrandCall) {
  struct Case {
    const char* name;
    std::optional<A> letters;
    std::optional<std::string> ref;
    std::vector<std::string> alts;
    bool trusted;
    std::optional<StrandCall> expected;
  };
  // Letters are tried as given, then as complements: T/C against A and G becomes A/G, marked
  // flipped. C/C against A with T or G becomes G/G, which fits G. With no alts listed, only the
  // trusted flag lets G/G through, but that flag does not help a non-base or a single base at an
  // indel.
  const std::vector<Case> cases = {
      {"no letters", std::nullopt, "A", {"G"}, false, std::nullopt},
      {"no ref", A{"A", "G"}, std::nullopt, {"G"}, false, std::nullopt},
      {"direct match", A{"A", "T"}, "A", {"T"}, false, StrandCall{{"A", "T"}, false}},
      {"flipped", A{"T", "C"}, "A", {"G"}, false, StrandCall{{"A", "G"}, true}},
      {"A/T SNP other strand", A{"G", "C"}, "A", {"T"}, false, std::nullopt},
      {"trusted without alts", A{"G", "G"}, "A", {}, true, StrandCall{{"G", "G"}, false}},
      {"untrusted without alts", A{"G", "G"}, "A", {}, false, std::nullopt},
      {"indel allele", A{"C", "C"}, "AT", {"A"}, true, std::nullopt},
      {"indel letters match", A{"AT", "A"}, "AT", {"A"}, false, StrandCall{{"AT", "A"}, false}},
      {"not a base", A{"A", "N"}, "A", {"G"}, true, std::nullopt},
      {"complement misses", A{"C", "C"}, "A", {"T", "G"}, false, StrandCall{{"G", "G"}, true}},
      {"nothing fits", A{"C", "C"}, "A", {"T"}, false, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(referenceStrandCall(c.letters, c.ref, c.alts, c.trusted), c.expected) << c.name;
}

TEST(GenotypeCallsTest, PseudoautosomalBoundsAndSex) {
  // Both ends are inclusive on X: 10,001 and 2,781,479 are inside, their outer neighbours are not.
  // X and Y have their own limits at the far tip, and other chromosomes have no such region.
  EXPECT_FALSE(inPseudoautosomal("X", 10'000));
  EXPECT_TRUE(inPseudoautosomal("X", 10'001));
  EXPECT_TRUE(inPseudoautosomal("X", 2'781'479));
  EXPECT_FALSE(inPseudoautosomal("X", 2'781'480));
  EXPECT_TRUE(inPseudoautosomal("X", 156'030'895));
  EXPECT_TRUE(inPseudoautosomal("Y", 57'217'415));
  EXPECT_FALSE(inPseudoautosomal("Y", 56'887'902));
  EXPECT_FALSE(inPseudoautosomal("7", 20'000));

  // Compared with true or false because the result has three states: an optional holding false
  // would still count as set if tested directly.
  EXPECT_EQ(oneXFromSex(" Male "), true);
  EXPECT_EQ(oneXFromSex("m"), true);
  EXPECT_EQ(oneXFromSex("FEMALE"), false);
  EXPECT_EQ(oneXFromSex("f"), false);
  EXPECT_EQ(oneXFromSex("other"), std::nullopt);
  EXPECT_EQ(oneXFromSex(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace ov
