/*
 * Assigns report rows to fitness traits, supplies the fixed texts for traits and spotlight genes,
 * and estimates where the user's PEP count lies among other people. rowsByTrait uses traitOfRsid
 * to regroup rows from three report sections and drops repeated rsids. The rows of one trait can
 * then go to compareWithPeople, which uses pepPoints for the user's genotype and for each genotype
 * in the population shares, so both are counted by the same rule. The tables are function-local
 * statics, built on first use and constant afterwards.
 */
#include "app/legacy_reports/panels/fitness_traits.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "app/legacy_reports/panels/genotype_frequencies.h"
#include "platform/text/ascii_case.h"
#include "platform/text/regex.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

// Lists the traits other than endurance, which is what traitOfRsid returns for an rsid not found
// here. The keys are views of string literals, so they stay valid; a key built from a temporary
// string would dangle.
const std::unordered_map<std::string_view, FitnessTrait>& traitTable() {
  static const std::unordered_map<std::string_view, FitnessTrait> table = [] {
    std::unordered_map<std::string_view, FitnessTrait> map;
    // emplace keeps an existing entry, so an rsid listed under two traits stays with the first one
    // added.
    const auto add = [&map](FitnessTrait trait, std::initializer_list<std::string_view> rsids) {
      for (auto rsid : rsids)
        map.emplace(rsid, trait);
    };
    add(FitnessTrait::tendons,
        {"rs1107946", "rs1800012", "rs12722", "rs13946", "rs3196378", "rs35796750", "rs650108",
         "rs679620", "rs1570360", "rs699947", "rs2073711"});
    add(FitnessTrait::power,
        {"rs2228059", "rs2296135", "rs16892496", "rs7832552", "rs1544410", "rs2070744"});
    add(FitnessTrait::recovery, {"rs1800795", "rs4880", "rs1050450", "rs7515322"});
    add(FitnessTrait::metabolism,
        {"rs9939609", "rs328", "rs1801282", "rs7903146", "rs12255372", "rs4988235", "rs2287019",
         "rs1522813", "rs2070895", "rs1800588", "rs4343", "rs1800849", "rs660339", "rs5219",
         "rs1801131", "rs1805087", "rs1801394"});
    add(FitnessTrait::iron, {"rs1799945"});
    return map;
  }();
  return table;
}

// Makes the order of the alleles irrelevant: "GA" and "AG" both become "AG".
std::string sortedLetters(std::string text) {
  std::sort(text.begin(), text.end());
  return text;
}

}  // namespace

// Every trait passed in needs an entry here, because at() throws std::out_of_range for a missing
// one. The returned reference stays valid as the table is static.
const TraitInfo& traitInfo(FitnessTrait trait) {
  static const std::map<FitnessTrait, TraitInfo> table{
      {FitnessTrait::tendons,
       {"Tendons & injury",
        "Collagen, matrix and blood-vessel genes studied for tendon and ligament injuries and "
        "flexibility.",
        {"Variants in collagen genes (COL1A1, COL5A1) have been linked in case-control studies and "
         "meta-analyses to Achilles tendinopathy and ACL ruptures.",
         "MMP3 and VEGFA variants, which affect how tendons remodel and get blood supply, were "
         "over-represented in people with tendon ruptures and non-contact ACL injuries in some "
         "studies."},
        {"If you carry fewer of these variants, tendons may tolerate sudden jumps in training load "
         "less well. Raising volume and intensity gradually, and strength work that loads tendons "
         "slowly, are the main ways to adapt."},
        {"Recurring tendon or joint pain: a physiotherapist can tailor loading and strength "
         "work."}}},
      {FitnessTrait::endurance,
       {"Endurance & VO2",
        "Genes studied for aerobic capacity, oxygen delivery and how VO2 max responds to endurance "
        "training.",
        {"Several of these variants (in ACE, ADRB2, NRF1, PPARD, VEGFR2, NFATC4 and others) were "
         "more common in elite endurance athletes than in controls, mostly in single studies of "
         "Russian, Spanish or Polish athletes.",
         "Training-response studies (such as the HERITAGE study) found that genes explain part of "
         "why VO2 max improves more in some people than others on the same programme."},
        {"More endurance variants may mean a somewhat larger response to aerobic training; fewer "
         "does not mean you can't improve. Everyone improves VO2 max with consistent training; "
         "the size of the gain varies."},
        {"Plateaued endurance despite training: a coach can vary intensity (intervals vs long "
         "steady work)."}}},
      {FitnessTrait::power,
       {"Power & muscle",
        "Genes studied for muscle size, strength and power: IL-15 receptor, thyroid-hormone "
        "receptor, vitamin D receptor and nitric oxide.",
        {"IL15RA variants were linked to how much muscle size increased with resistance training.",
         "VDR, TRHR and NOS3 variants were associated with muscle strength or power in athletes or "
         "lean-mass studies."},
        {"These effects are small. Progressive resistance training, enough protein and recovery "
         "drive strength gains in everyone, whatever variants you carry."},
        {"A coach can adjust volume and rest if strength gains stall."}}},
      {FitnessTrait::recovery,
       {"Recovery & antioxidants",
        "Genes for inflammation (IL-6) and antioxidant enzymes (SOD2, GPX1) that handle the "
        "stress of hard exercise.",
        {"IL-6 is released by working muscle; its promoter variant has been studied for endurance "
         "and recovery, with mixed results.",
         "SOD2 and GPX1 variants change antioxidant enzyme activity; studies link them to markers "
         "of oxidative stress after exercise."},
        {"Recovery depends mostly on sleep, nutrition and how hard sessions are spaced. "
         "Antioxidant supplements in high doses can blunt training adaptations, so food sources "
         "are usually preferred."},
        {"Persistent fatigue or soreness between sessions: worth reviewing with a coach or "
         "doctor."}}},
      {FitnessTrait::metabolism,
       {"Metabolism & body composition",
        "Genes for fat and sugar use, insulin sensitivity, body weight and methylation (FTO, "
        "PPARG, TCF7L2, LPL, LIPC and others).",
        {"FTO is the best-replicated body-weight gene; large studies show regular physical "
         "activity reduces its effect on body weight by about a quarter.",
         "TCF7L2, PPARG, IRS1 and GIPR variants affect insulin and glucose handling; exercise "
         "improves insulin sensitivity across genotypes."},
        {"If you carry several of the less favourable variants, regular activity and diet quality "
         "matter at least as much for you as for anyone, and studies suggest exercise offsets part "
         "of the genetic effect."},
        {"A doctor can check glucose or cholesterol if you carry several metabolic variants or "
         "have a family history."}}},
      {FitnessTrait::iron,
       {"Iron",
        "HFE H63D, a common variant that raises how much iron the body absorbs.",
        {"Carriers of HFE H63D tend to have higher iron stores; in endurance athletes, where iron "
         "is lost through sweat and running, some studies found carriers had better iron status."},
        {"Both low iron (fatigue, lower endurance) and high iron matter. Don't take iron "
         "supplements without a blood test."},
        {"Ask your doctor for ferritin and iron tests before supplementing iron."}}},
  };
  return table.at(trait);
}

// The order here is the order in which spotlightMatches returns its matches. Those matches keep
// pointers into this vector, so it has to stay static and unchanged.
const std::vector<Spotlight>& fitnessSpotlights() {
  static const std::vector<Spotlight> spotlights{
      {"rs12722", "COL5A1",
       "Type V collagen sets tendon fibre size. This variant was linked in several case-control "
       "studies to Achilles tendinopathy and to flexibility.",
       Evidence::replicated},
      {"rs1800012", "COL1A1",
       "Type I collagen is the main protein in tendons and ligaments. Meta-analyses linked the "
       "rare TT genotype to fewer ACL and tendon injuries.",
       Evidence::replicated},
      {"rs4646994", "ACE",
       "The ACE I/D variant is among the most-studied fitness genes: I with endurance and D with "
       "power in many, but not all, studies. Most DNA chips can't read it.",
       Evidence::mixed},
      {"rs1800795", "IL6",
       "IL-6 is released by working muscle. This promoter variant was studied for endurance and "
       "recovery with mixed results.",
       Evidence::mixed},
      {"rs1799983", "NOS3",
       "eNOS makes nitric oxide, which widens blood vessels during exercise; studied for "
       "endurance and the blood-pressure response to training.",
       Evidence::mixed},
      {"rs17602729", "AMPD1",
       "Two copies of AMPD1 C34T cause AMPD deficiency, linked to earlier muscle fatigue and "
       "lower aerobic capacity.",
       Evidence::replicated},
      {"rs1799945", "HFE",
       "H63D raises iron absorption; carriers tend to have higher iron stores, which may help "
       "endurance athletes but should be checked with a blood test.",
       Evidence::replicated},
      {"rs9939609", "FTO",
       "The best-replicated body-weight variant; regular physical activity reduces its effect by "
       "about a quarter in large studies.",
       Evidence::strong},
  };
  return spotlights;
}

// The match is exact. "rs1799945" gives iron, while "rs1799983" isn't in the table and gives
// endurance, as would an empty or unknown rsid. A new gene of another trait must therefore be
// added to the table or it lands in endurance.
FitnessTrait traitOfRsid(std::string_view rsid) {
  const auto& table = traitTable();
  const auto it = table.find(rsid);
  return it == table.end() ? FitnessTrait::endurance : it->second;
}

// A row's trait depends on its rsid alone, not on the section it came from, so one section can
// feed several traits.
std::map<FitnessTrait, std::vector<LegacyFinding>> rowsByTrait(const LegacyReport& report) {
  std::map<FitnessTrait, std::vector<LegacyFinding>> byTrait;
  // Indexing creates the key, so a trait without rows is present with an empty list.
  for (FitnessTrait trait : kFitnessTraits)
    byTrait[trait];
  std::set<std::string> seen;
  // The order of these ids decides which duplicate survives: an rsid in both "injury" and "vo2"
  // keeps its "injury" row. Sections with other ids are ignored.
  for (const char* id : {"injury", "vo2", "metabolism"}) {
    for (const auto& section : report.sections()) {
      if (section.id != id)
        continue;
      for (const auto& row : section.rows) {
        std::string key = row.displayRsid();
        // The trait has to be looked up before the key is moved into the set below.
        const FitnessTrait trait = traitOfRsid(key);
        if (seen.insert(std::move(key)).second)
          byTrait[trait].push_back(row);
      }
    }
  }
  return byTrait;
}

// Gives 0, 1 or 2 points; compareWithPeople uses the result as an index into three slots, so this
// range must hold. A PEP of "G" or "GG" counts the G letters: AG gives 1, GG gives 2. A PEP of two
// different letters is all or nothing: for "AG", both AG and GA give 2 and GG gives 0.
int pepPoints(std::string_view genotype, std::string_view pep) {
  const std::string g = text::asciiUpperCase(genotype);
  const std::string p = text::asciiUpperCase(text::trim(pep));
  // The cap matters when the genotype text holds the letter more than twice.
  if (p.size() == 1 || (p.size() == 2 && p[0] == p[1]))
    return std::min(2, static_cast<int>(std::count(g.begin(), g.end(), p[0])));
  return sortedLetters(g) == sortedLetters(p) ? 2 : 0;
}

// Builds the chance of each total PEP count over the compared genes, then finds the user's total
// in it. Suppose two genes each have shares 0.25, 0.5 and 0.25 for 0, 1 and 2 points. The
// distribution becomes 0.0625, 0.25, 0.375, 0.25, 0.0625. A user with 3 points has 0.6875 below
// and 0.25 equal, so the percentile is 0.6875 + 0.125 = 0.8125, rounded to 81.
std::optional<TraitComparison> compareWithPeople(const std::vector<LegacyFinding>& rows) {
  static const text::Regex twoBases("^[ACGT]{2}$");
  TraitComparison result;
  // Before the first gene, a total of 0 is certain. Starting with an empty list would leave
  // nothing to multiply.
  result.distribution = {1.0};
  for (const auto& row : rows) {
    if (benefitOf(row) == PepBenefit::notRead)
      continue;
    const GenotypeShares* shares = genotypeShares(row.displayRsid());
    const std::string genotype = text::asciiUpperCase(row.genotype);
    // A gene without population shares, or a genotype that isn't two of the letters A, C, G and T,
    // is left out for the user and the population alike, so both totals cover the same genes.
    if (shares == nullptr || !twoBases.matchesWhole(genotype))
      continue;
    const std::string pep = row.field("pep");
    // Adds up the population share for 0, 1 and 2 points. Different genotypes can fall into one
    // slot: with PEP "G", AA and AC both go to q[0].
    double q[3] = {0, 0, 0};
    for (const auto& [people, share] : *shares)
      q[pepPoints(people, pep)] += share;
    // Each gene adds up to 2 points, so the list grows by two entries, reaching 2n + 1 after n
    // genes.
    std::vector<double> folded(result.distribution.size() + 2, 0.0);
    for (std::size_t j = 0; j < result.distribution.size(); ++j) {
      // A total of j so far and k points from this gene make j + k. Multiplying the chances treats
      // the genes as independent of each other.
      for (std::size_t k = 0; k < 3; ++k)
        folded[j + k] += result.distribution[j] * q[k];
    }
    result.distribution = std::move(folded);
    result.yours += pepPoints(genotype, pep);
    // Adds the average points for this gene: shares of 0.25, 0.5 and 0.25 add 0.5 + 2 * 0.25 = 1.
    result.typical += q[1] + 2 * q[2];
    ++result.compared;
  }
  // A comparison needs at least two usable genes; with fewer, the callers get none and show their
  // own wording for that.
  if (result.compared < 2)
    return std::nullopt;
  result.maxCount = 2 * result.compared;
  double below = 0;
  for (int i = 0; i < result.yours; ++i)
    below += result.distribution[static_cast<std::size_t>(i)];
  // The index is in range because the user gains at most 2 points per compared gene and the list
  // ends at 2 * compared.
  const double same = result.distribution[static_cast<std::size_t>(result.yours)];
  // Half of the people with the same total count as below the user, so a tie isn't credited fully
  // to either side. The clamp holds the result to 0 to 100 even if the shares don't add up to
  // exactly 1.
  result.percentile = std::clamp(static_cast<int>(std::round((below + same / 2) * 100)), 0, 100);
  return result;
}

}  // namespace ov
