/*
 * Turns the finding rows of a report into the calls, groups and topics that the lactation panel
 * shows. The secretor and Lewis calls count allele letters in readable genotypes, and the two
 * calls together select one of four milk groups. The rare-variant summary, the DHA count and the
 * copy status work from a row's zygosity instead. A value that could not be read stays an empty
 * optional through these steps, so it is not mistaken for zero copies. The group and topic tables
 * are function-local statics, so pointers and references to them stay valid after a call returns.
 */
#include "app/legacy_reports/panels/lactation_logic.h"

#include <algorithm>
#include <map>

#include "platform/settings/installation_settings.h"
#include "platform/text/ascii_case.h"
#include "platform/text/regex.h"
#include "platform/text/trim.h"

namespace ov::lactation {

namespace {

std::string upperTrimmed(const std::string& text) {
  return text::asciiUpperCase(text::trim(text));
}

// A genotype of exactly two letters of A, C, G and T, upper-cased; none otherwise.
std::optional<std::string> readableGenotype(const std::string& genotype) {
  // Normalising comes before the length check: "ag" is read as "AG", while "A/G" has three
  // characters and is rejected.
  const std::string calls = upperTrimmed(genotype);
  if (calls.size() != 2)
    return std::nullopt;
  for (char c : calls) {
    if (c != 'A' && c != 'C' && c != 'G' && c != 'T')
      return std::nullopt;
  }
  return calls;
}

// Prefers the variant allele and counts the letters equal to it; without a one-letter variant it
// counts the letters that differ from the expected allele. Genotype "AG" gives 1 with variant "A",
// and also 1 with no variant and expected "G", since only the A differs. The result is none when
// the genotype is unreadable or neither allele is a single letter, which lets lewisStatus tell an
// unread row from a row with zero copies.
std::optional<int> inactivatingCopies(const LegacyFinding& row) {
  const auto genotype = readableGenotype(row.genotype);
  if (!genotype)
    return std::nullopt;
  const std::string variant = upperTrimmed(row.field("variantAllele"));
  if (variant.size() == 1)
    return static_cast<int>(std::count(genotype->begin(), genotype->end(), variant[0]));
  const std::string expected = upperTrimmed(row.field("expectedAllele"));
  if (expected.size() == 1)
    return static_cast<int>(std::count_if(genotype->begin(), genotype->end(),
                                          [&](char c) { return c != expected[0]; }));
  return std::nullopt;
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (const auto& part : parts) {
    if (!out.empty())
      out += separator;
    out += part;
  }
  return out;
}

// Shared by both results that secretorStatus draws from the linked markers, non-secretor as well
// as secretor.
constexpr const char* kLinkedMarkers =
    "Estimated from FUT2 markers linked to the non-secretor variant (rs601338 was not read).";

}  // namespace

// Copies the findings into a vector of its own. Pointers from findingFor point into that vector,
// so it must stay alive and unchanged while they are in use.
LactationRows lactationRows(const LegacyReport& report) {
  const auto findings = report.allFindings();
  return LactationRows(findings.begin(), findings.end());
}

std::string studyLink(const StudyNote& note, const settings::InstallationSettings& settings) {
  switch (note.source) {
    case StudySource::pubmed:
      return settings.pubmedRecordUrl(note.id);
    case StudySource::pubmedCentral:
      return settings.pubmedCentralArticleUrl(note.id);
    case StudySource::publisher:
      // The id is a path without a leading slash, because the slash after the host is added here.
      return "https://" + settings.journalPublisherHost() + "/" + note.id;
  }
  // Reached only with a value outside the enum, since each enumerator returns above.
  return {};
}

// Two lookups depend on the layout of this table. milkGroupNumber uses number - 1 as the index, so
// the entries must stay in the order of their numbers. milkGroupFor searches by the two flags that
// follow the number, secretor first and Lewis-positive second, so each of the four combinations
// must appear once.
const std::array<MilkGroup, 4>& milkGroups() {
  static const std::array<MilkGroup, 4> kGroups{{
      {1,
       true,
       true,
       "Secretor, Lewis-positive",
       "The most common milk group: all main HMO families, including 2'-fucosyllactose (2'FL).",
       "about 7 in 10 mothers",
       {"2'FL is usually the most abundant HMO, along with other \u03b11,2-fucosylated HMOs (such "
        "as LNFP I).",
        "Lewis-dependent HMOs (\u03b11,3/4-fucosylated, such as LNFP II) are also present."},
       {{"2'FL feeds bifidobacteria and acts as a decoy that some gut pathogens bind to instead of "
         "the gut lining.",
         StudySource::pubmed, "33195368"},
        {"In breastfed infants in Mexico, higher levels of \u03b11,2-fucosylated HMOs in milk were "
         "linked to fewer episodes of some kinds of diarrhea.",
         StudySource::publisher, "glycob/article/14/3/253/642175"},
        {"Among babies born by caesarean section, 2'FL in the mother's milk was linked to a gut "
         "microbiome closer to that of vaginally born babies.",
         StudySource::pubmedCentral, "PMC6137148"}},
       {"No change is usually suggested for this group; it is the reference group most HMO "
        "studies compare against."}},
      {2,
       false,
       true,
       "Non-secretor, Lewis-positive",
       "Little or no 2'FL and other \u03b11,2-fucosylated HMOs; \u03b11,3/4-fucosylated HMOs are "
       "still made.",
       "about 2 in 10 mothers",
       {"Little or no 2'FL, LNFP I or other \u03b11,2-fucosylated HMOs: the FUT2 enzyme that makes "
        "them doesn't work.",
        "Lewis-dependent HMOs (such as LNFP II and LNDFH II) are still made, often at higher "
        "levels.",
        "Milk still contains many other HMOs (sialylated ones, LNT, LNnT) and is complete "
        "nutrition."},
       {{"Babies of non-secretor mothers were slower to develop a bifidobacteria-rich gut "
         "microbiome in the first months.",
         StudySource::pubmed, "33195368"},
        {"The difference was largest in babies born by caesarean section, whose gut microbiome "
         "development was already disrupted.",
         StudySource::pubmedCentral, "PMC6137148"},
        {"In some cohorts, diarrhea was more common in infants of non-secretor mothers; in one, "
         "galacto-oligosaccharides softened the effect of iron supplements on these infants' gut "
         "bacteria.",
         StudySource::pubmedCentral, "PMC7901958"},
        {"A study in Bangladesh found maternal secretor status was linked to how breastfed infants "
         "responded to the oral rotavirus vaccine.",
         StudySource::pubmedCentral, "PMC8561252"},
        {"For the mother herself: non-secretors are less often infected by some norovirus and "
         "rotavirus strains, and FUT2 variants linked to non-secretor status are linked to higher "
         "vitamin B12 levels.",
         StudySource::pubmed, "18776911"}},
       {"Breastfeeding is still recommended: these are average differences between groups, not "
        "problems in your milk.",
        "Some infant formulas and supplements contain 2'FL. Whether breastfed babies of "
        "non-secretor mothers benefit from them hasn't been established; ask your pediatrician, "
        "especially after a caesarean birth or antibiotics."}},
      {3,
       true,
       false,
       "Secretor, Lewis-negative",
       "2'FL is made; HMOs that need FUT3 (such as LNFP II) are low or absent.",
       "about 1 in 10 mothers",
       {"2'FL and other \u03b11,2-fucosylated HMOs are made.",
        "Lewis-dependent \u03b11,4-fucosylated HMOs (such as LNFP II and LNDFH I) are low or "
        "absent; other enzymes make some \u03b11,3-fucosylated HMOs."},
       {{"Lewis-negative milk has a distinct HMO profile; the Lewis groups are studied far less "
         "than secretor status, so effects on babies are not well established.",
         StudySource::pubmedCentral, "PMC3649481"},
        {"In a milk metabolome study, most differences tracked secretor status rather than Lewis "
         "status.",
         StudySource::pubmedCentral, "PMC7901958"}},
       {"No specific change is suggested; evidence for this group is still limited."}},
      {4,
       false,
       false,
       "Non-secretor, Lewis-negative",
       "The rarest group: few fucosylated HMOs of either kind.",
       "about 1 in 100 mothers",
       {"Neither 2'FL nor the Lewis-dependent HMOs: the fewest fucosylated HMOs of any group.",
        "Other HMOs (sialylated ones, LNT) are still present."},
       {{"Milk from non-secretor, Lewis-negative mothers had the most distinct metabolite profile "
         "in one study: several HMOs and fucose were 2-10 times lower, and galactose and some "
         "energy metabolites were higher.",
         StudySource::pubmedCentral, "PMC7901958"},
        {"The infant findings for non-secretor milk (slower bifidobacteria, some infection "
         "differences) likely apply, but few babies in this group have been studied.",
         StudySource::pubmed, "33195368"}},
       {"Breastfeeding is still recommended. As for group 2, ask your pediatrician about "
        "2'FL-containing products if your baby has gut problems, was born by caesarean section or "
        "needed antibiotics."}},
  }};
  return kGroups;
}

const MilkGroup& milkGroupNumber(int number) {
  // Clamping keeps the index within 0 to 3, so at() does not throw: 0 is read as group 1 and 9 as
  // group 4.
  return milkGroups().at(static_cast<std::size_t>(std::clamp(number, 1, 4) - 1));
}

// The lookup uses at(), which throws std::out_of_range for a topic without an entry, so a new
// enumerator needs a line in this map too.
const TopicInfo& topicInfo(LactationTopic topic) {
  static const std::map<LactationTopic, TopicInfo> kInfo{
      {LactationTopic::milkSugars,
       {"Milk sugars (secretor & Lewis)",
        "FUT2 and FUT3 decide which protective sugars (HMOs such as 2'-fucosyllactose) your milk "
        "can contain."}},
      {LactationTopic::omega3,
       {"Omega-3 and omega-6 in milk",
        "FADS and ELOVL genes shape how much DHA, EPA and ARA reach your milk."}},
      {LactationTopic::choline,
       {"Choline and folate",
        "Genes that change how your body makes and uses choline, which babies need for brain "
        "development."}},
      {LactationTopic::zinc,
       {"Zinc in milk",
        "Rare SLC30A2 variants can cut milk zinc sharply. One copy is enough to matter."}},
      {LactationTopic::iodine,
       {"Iodine in milk",
        "Rare SLC5A5 (NIS) variants can block iodine transport into milk and the thyroid."}},
      {LactationTopic::experience,
       {"Breastfeeding experience",
        "Genes studied for nipple pain, breastfeeding duration and milk supply."}},
      {LactationTopic::medications,
       {"Medicines in milk",
        "Transporters that change how much of some medicines pass into milk."}},
      {LactationTopic::other, {"Other findings", ""}},
  };
  return kInfo.at(topic);
}

std::string baseRsid(const LegacyFinding& row) {
  return row.displayRsid();
}

std::string geneOf(const LegacyFinding& row) {
  const std::string gene(text::trim(row.gene));
  if (!gene.empty())
    return gene;
  // rs602662 is one of the linked FUT2 markers in secretorStatus. Naming its gene here makes
  // topicOf place the row under milk sugars even when the report leaves the gene blank.
  return baseRsid(row) == "rs602662" ? "FUT2" : "";
}

// Returns a pointer into `rows`, or null when no row matches. When an rsid occurs twice the later
// row is ignored, even if the first one has no readable genotype.
const LegacyFinding* findingFor(const LactationRows& rows, const std::string& rsid) {
  const auto found = std::find_if(rows.begin(), rows.end(),
                                  [&](const LegacyFinding& row) { return baseRsid(row) == rsid; });
  return found == rows.end() ? nullptr : &*found;
}

// Accepts a null row so that the result of findingFor can be passed straight in. The allele must
// be upper case, because it is compared with an upper-cased genotype. "AG" with allele "A" gives
// 1, "GG" gives 0, and "--" gives none.
std::optional<int> copiesOf(const LegacyFinding* row, const std::string& allele) {
  if (row == nullptr || allele.size() != 1)
    return std::nullopt;
  const auto genotype = readableGenotype(row->genotype);
  if (!genotype)
    return std::nullopt;
  return static_cast<int>(std::count(genotype->begin(), genotype->end(), allele[0]));
}

// Decides from copies of A at rs601338 (W143X) and copies of T at rs1047781 (A385T), and falls
// back on two linked markers when rs601338 is unread. The checks run from the strongest finding to
// the weakest, so their order is part of the rule: AA at rs601338 gives non-secretor even when
// rs1047781 is TT.
SecretorCall secretorStatus(const LactationRows& rows) {
  const auto w143x = copiesOf(findingFor(rows, "rs601338"), "A");
  const auto a385t = copiesOf(findingFor(rows, "rs1047781"), "T");
  if (!w143x) {
    const auto linked1 = copiesOf(findingFor(rows, "rs602662"), "A");
    const auto linked2 = copiesOf(findingFor(rows, "rs492602"), "G");
    // Comparing an empty optional with 2 is false, so an unread rs1047781 simply falls through to
    // the linked markers.
    if (a385t == 2)
      return {SecretorStatus::weakSecretor, true,
              "Two copies of FUT2 A385T (rs1047781 TT); rs601338 was not read."};
    // Two copies at either linked marker are enough, whatever the other one shows.
    if (linked1 == 2 || linked2 == 2)
      return {SecretorStatus::nonSecretor, true, kLinkedMarkers};
    // With neither linked marker read, zero or one copy of A385T does not settle the call, so it
    // stays unknown. One readable marker is enough to go on to the estimated secretor result
    // below.
    if (!linked1 && !linked2)
      return {SecretorStatus::unknown, false,
              "None of the FUT2 secretor markers could be read from your data."};
    return {SecretorStatus::secretor, true, kLinkedMarkers};
  }
  if (*w143x == 2)
    return {SecretorStatus::nonSecretor, false,
            "Two copies of the FUT2 W143X variant (rs601338 AA)."};
  if (a385t == 2)
    return {SecretorStatus::weakSecretor, false,
            "Two copies of FUT2 A385T (rs1047781 TT), a partly active enzyme."};
  // The genotypes give the number of copies but not which chromosome carries them. Both variants
  // on one chromosome leave the other copy working, while one on each leaves none fully active.
  // The uncertain status makes milkGroupFor return no group.
  if (*w143x == 1 && a385t == 1)
    return {SecretorStatus::uncertain, false,
            "One copy each of W143X and A385T. If they sit on different copies of FUT2 you are "
            "a weak secretor; on the same copy, a secretor."};
  // Here A385T is absent or unread, because one and two copies were handled above.
  if (*w143x == 1)
    return {SecretorStatus::secretor, false,
            "One working FUT2 copy (rs601338 GA) is enough to be a secretor."};
  return {SecretorStatus::secretor, false, "Both FUT2 copies work (rs601338 GG)."};
}

// Collects the inactivating copies of the FUT3 rows and judges them together. Two copies at one
// position decide the call, a lone single copy leaves a working gene, and single copies in several
// rows leave it open. With four FUT3 rows of which three are readable, a positive or negative call
// is marked as estimated.
LewisCall lewisStatus(const LactationRows& rows) {
  std::size_t fut3Rows = 0;
  std::vector<std::pair<std::string, int>> kept;
  for (const auto& row : rows) {
    if (text::asciiUpperCase(geneOf(row)) != "FUT3")
      continue;
    // Counted before the genotype is read, so that the comparison with kept.size() below reveals
    // unreadable rows.
    ++fut3Rows;
    if (const auto copies = inactivatingCopies(row))
      kept.emplace_back(baseRsid(row), *copies);
  }
  // Covers a report without FUT3 rows as well as one whose FUT3 rows are all unreadable.
  if (kept.empty())
    return {LewisStatus::unknown, false, "None of the FUT3 markers could be read from your data."};
  const bool estimated = kept.size() < fut3Rows;
  std::vector<std::string> two;
  std::vector<std::string> one;
  for (const auto& [rsid, copies] : kept) {
    if (copies == 2)
      two.push_back(rsid);
    else if (copies == 1)
      one.push_back(rsid);
  }
  // Two copies at the same position affect both chromosomes, so this outranks single copies found
  // elsewhere.
  if (!two.empty())
    return {LewisStatus::negative, estimated,
            "Two copies of an inactivating FUT3 variant (" + joined(two, ", ") + ")."};
  if (one.empty())
    return {LewisStatus::positive, estimated, "No inactivating FUT3 variants found."};
  if (one.size() == 1)
    return {LewisStatus::positive, estimated,
            "One inactivating FUT3 variant (" + one.front() + "); the other copy works."};
  // At least two rows have a single copy here. As with FUT2, the counts do not show whether the
  // variants share a chromosome, so neither positive nor negative can be stated.
  return {LewisStatus::uncertain, false,
          "One copy each of inactivating FUT3 variants at " + joined(one, " and ") +
              ". Lewis-negative only if they sit on different copies of the gene."};
}

// Reduces each call to yes, no or undecided and looks up the matching pair. A weak secretor counts
// as a secretor. An uncertain or unknown status leaves its optional empty, and then the result is
// null. Non-secretor with Lewis-positive, for example, gives group 2. The pointer refers to the
// static table, so callers may keep it.
const MilkGroup* milkGroupFor(const SecretorCall& secretor, const LewisCall& lewis) {
  std::optional<bool> isSecretor;
  if (secretor.status == SecretorStatus::secretor ||
      secretor.status == SecretorStatus::weakSecretor)
    isSecretor = true;
  else if (secretor.status == SecretorStatus::nonSecretor)
    isSecretor = false;
  std::optional<bool> isPositive;
  if (lewis.status == LewisStatus::positive)
    isPositive = true;
  else if (lewis.status == LewisStatus::negative)
    isPositive = false;
  if (!isSecretor || !isPositive)
    return nullptr;
  for (const auto& group : milkGroups()) {
    if (group.isSecretor == *isSecretor && group.isLewisPositive == *isPositive)
      return &group;
  }
  return nullptr;
}

// Matches the upper-cased gene, so the keys of the map must be upper case. A blank or unlisted
// gene gives `other`, which keeps the row visible under a topic.
LactationTopic topicOf(const LegacyFinding& row) {
  static const std::map<std::string, LactationTopic> kGenes{
      {"FUT2", LactationTopic::milkSugars},  {"FUT3", LactationTopic::milkSugars},
      {"FADS1", LactationTopic::omega3},     {"FADS2", LactationTopic::omega3},
      {"FADS3", LactationTopic::omega3},     {"ELOVL2", LactationTopic::omega3},
      {"ELOVL5", LactationTopic::omega3},    {"INTERGENIC", LactationTopic::omega3},
      {"BHMT", LactationTopic::choline},     {"CHDH", LactationTopic::choline},
      {"CHKA", LactationTopic::choline},     {"PEMT", LactationTopic::choline},
      {"MTHFD1", LactationTopic::choline},   {"MTHFR", LactationTopic::choline},
      {"MTR", LactationTopic::choline},      {"MTRR", LactationTopic::choline},
      {"SLC4A1", LactationTopic::choline},   {"SLC44A1", LactationTopic::choline},
      {"FMO3", LactationTopic::choline},     {"SLC30A2", LactationTopic::zinc},
      {"SLC5A5", LactationTopic::iodine},    {"SLCA5", LactationTopic::iodine},
      {"OXTR", LactationTopic::experience},  {"FTO", LactationTopic::experience},
      {"MFGE8", LactationTopic::experience}, {"ABCG2", LactationTopic::medications},
  };
  const auto found = kGenes.find(text::asciiUpperCase(geneOf(row)));
  return found == kGenes.end() ? LactationTopic::other : found->second;
}

// A row whose genotype was read but which copyStatusOf reports as unmatched still counts as
// tested; a no-call does not.
bool isTested(const LegacyFinding& row) {
  return row.zygosity != Zygosity::noCall;
}

bool isChildGenotypeStudy(const LegacyFinding& row) {
  // Looks for phrases such as "Among children", "children AG" or "Children AG homozygote". The
  // closing \b stops the two-letter form from matching the start of a longer run of letters, such
  // as "children ACT". Being static, the pattern is built once.
  static const text::Regex kChildStudy(
      R"([Aa]mong (?:children|those)|[Cc]hildren (?:[ACGT]{2} )?homozygote|[Cc]hildren [ACGT]{2}\b)");
  return kChildStudy.contains(row.field("publicationHighlight"));
}

// Each row of the topic adds to either `tested` or `untested`, so the two add up to the topic's
// row count. Carriers are copied into the summary, which therefore does not depend on the lifetime
// of `rows`.
RareVariantSummary rareVariants(const LactationRows& rows, LactationTopic topic) {
  RareVariantSummary summary;
  for (const auto& row : rows) {
    if (topicOf(row) != topic)
      continue;
    if (isTested(row))
      ++summary.tested;
    else
      ++summary.untested;
    // Requires a known count above zero, so a row without a count is not listed as a carrier.
    const auto copies = diploidCopies(row.zygosity);
    if (copies && *copies > 0)
      summary.carriers.push_back(row);
  }
  return summary;
}

std::optional<int> milkDhaRiskAlleles(const LactationRows& rows) {
  const LegacyFinding* first = findingFor(rows, "rs1535");
  const LegacyFinding* second = findingFor(rows, "rs174448");
  if (first == nullptr || second == nullptr)
    return std::nullopt;
  const auto a = diploidCopies(first->zygosity);
  const auto b = diploidCopies(second->zygosity);
  if (!a || !b)
    return std::nullopt;
  // One copy in the first row and two in the second give 3. A sum from a single marker would look
  // like a low count, which is why a missing one gives none above.
  return *a + *b;
}

CopyStatus copyStatusOf(const LegacyFinding& row) {
  switch (row.zygosity) {
    case Zygosity::favorableHom:
      return CopyStatus::expected;
    case Zygosity::het:
      return CopyStatus::oneCopy;
    case Zygosity::unfavorableHom:
      return CopyStatus::twoCopies;
    case Zygosity::noCall:
      return CopyStatus::notTested;
    // Gathers the remaining zygosities, which carry no usable copy count for the bar and legend.
    default:
      return CopyStatus::unmatched;
  }
}

// Uses geneOf rather than the raw gene, so a search for FUT2 also finds rs602662 without a gene.
// The topic title is included so that searching for a title finds the rows of that topic.
std::vector<std::string> lactationSearchFields(const LegacyFinding& row) {
  return {row.rsid,
          geneOf(row),
          row.genotype,
          row.field("variant"),
          row.field("publicationHighlight"),
          topicInfo(topicOf(row)).title};
}

}  // namespace ov::lactation
