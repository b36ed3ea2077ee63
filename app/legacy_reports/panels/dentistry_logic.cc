/*
 * Groups a report's rows into SNPs, weighs each SNP toward more or fewer cavities and adds the
 * weights into one balance. snpsOf gathers the rows of one displayed rsid, and CariesSnp works out
 * its effect and weights from those rows through effectOf and the strength fields. Nothing is
 * cached, so asking twice walks the rows twice. balanceOf adds up the SNPs that were read, while
 * groupOf and groupInfo tie a gene to an area and its advice.
 */
#include "app/legacy_reports/panels/dentistry_logic.h"

#include <algorithm>
#include <map>

#include "app/legacy_reports/panels/web_links.h"
#include "platform/text/ascii_case.h"

namespace ov {

namespace {

enum class Side { risk, protective };

// Any other text, including an empty or differently cased one, weighs 0, so a row marked as risk
// without a known strength pulls to neither side.
double strengthWeight(const std::string& strength) {
  if (strength == "full")
    return 1;
  if (strength == "partial")
    return 0.5;
  return 0;
}

// Takes the largest weight and not the sum, so that several rows of one rsid count as one SNP: a
// "full" and a "partial" risk row give 1, not 1.5. A mixed row counts on both sides, each time
// with the strength field of that side.
double sideWeight(const std::vector<LegacyFinding>& rows, Side side) {
  const CariesEffect own = side == Side::risk ? CariesEffect::risk : CariesEffect::protective;
  const char* key = side == Side::risk ? "riskStrength" : "protectiveStrength";
  double weight = 0;
  for (const auto& row : rows) {
    const CariesEffect effect = effectOf(row);
    if (effect == own || effect == CariesEffect::mixed)
      weight = std::max(weight, strengthWeight(row.field(key)));
  }
  return weight;
}

// One row with a known effect is enough for the SNP to count as read, even if its other rows were
// not.
bool anyRead(const CariesSnp& snp) {
  return std::any_of(snp.rows().begin(), snp.rows().end(), [](const LegacyFinding& row) {
    return effectOf(row) != CariesEffect::notRead;
  });
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. at() throws for a group without an entry, so a new CariesGroup needs one here.
const GroupInfo& groupInfo(CariesGroup group) {
  static const std::map<CariesGroup, GroupInfo> table{
      {CariesGroup::enamel,
       {"Enamel & tooth formation",
        "Genes that build enamel (amelogenin, enamelin, ameloblastin, tuftelin, KLK4) and shape "
        "teeth as they form.",
        {"Variants in enamel-forming genes were linked in family and case-control studies to "
         "thinner or softer enamel and to more cavities, especially in children."},
        {"If you carry several enamel risk variants, enamel may be less resistant to acid. "
         "Fluoride toothpaste twice a day strengthens enamel for everyone and matters more for "
         "you."},
        {"Ask your dentist whether fluoride varnish or sealants make sense for you or your "
         "children."}}},
      {CariesGroup::saliva,
       {"Saliva & pH",
        "Genes for saliva flow (AQP5) and for the enzyme that buffers acid in saliva (carbonic "
        "anhydrase VI, CA6).",
        {"CA6 variants were linked to how well saliva neutralises acid, and AQP5 variants to "
         "enamel resisting demineralisation and to caries experience."},
        {"Saliva is your teeth's natural defence. Drinking water through the day and sugar-free "
         "(xylitol) gum after meals keep saliva flowing; a dry mouth raises cavity risk."},
        {"A dry mouth (often from medicines) is worth raising with your dentist or doctor."}}},
      {CariesGroup::immune,
       {"Immune defence in the mouth",
        "Antimicrobial proteins in saliva: beta-defensin 1 (DEFB1) and lactoferrin (LTF).",
        {"DEFB1 variants were associated with caries experience (DMFT scores); one LTF variant "
         "was protective in heterozygotes only."},
        {"These proteins help control cavity-causing bacteria. Daily plaque control (brushing and "
         "cleaning between teeth) and regular cleanings matter most."},
        {"If you get cavities despite good care, your dentist can check your caries risk in more "
         "detail."}}},
      {CariesGroup::other,
       {"Other influences",
        "A sugar-preference gene (GLUT2) and an estrogen-related receptor (ESRRB) linked to "
        "caries in families.",
        {"A GLUT2 variant was linked to eating more sugar, and therefore more cavities. ESRRB was "
         "linked to caries in family studies."},
        {"How often you have sugar matters more than how much: fewer sugary snacks and drinks "
         "between meals give enamel time to recover."},
        {"Your dentist or a dietitian can help if sugar cravings make this hard."}}},
  };
  return table.at(group);
}

CariesSnp::CariesSnp(std::string rsid, std::vector<LegacyFinding> rows)
    : rsid_(std::move(rsid)), rows_(std::move(rows)) {
  // gene(), genotype() and first() take the front row without a check, so at least one row must
  // exist.
  if (rows_.empty())
    rows_.emplace_back();
}

// The answer comes from the weights and not from the text of a single row. A "full" risk row next
// to a "partial" protective row makes the SNP mixed, and a read row whose strength is unknown
// makes it typical.
CariesEffect CariesSnp::effect() const {
  // This test has to come first: an unread SNP weighs 0 on both sides and would otherwise end up
  // as typical.
  if (!anyRead(*this))
    return CariesEffect::notRead;
  const double risk = riskWeight();
  const double protective = protectiveWeight();
  if (risk > 0 && protective > 0)
    return CariesEffect::mixed;
  if (risk > 0)
    return CariesEffect::risk;
  if (protective > 0)
    return CariesEffect::protective;
  return CariesEffect::typical;
}

double CariesSnp::riskWeight() const {
  return sideWeight(rows_, Side::risk);
}

double CariesSnp::protectiveWeight() const {
  return sideWeight(rows_, Side::protective);
}

// One side at 0.5 is enough, so a SNP with risk 1 and protective 0.5 is partial too.
bool CariesSnp::partial() const {
  const auto between = [](double weight) { return weight > 0 && weight < 1; };
  return between(riskWeight()) || between(protectiveWeight());
}

bool CariesSnp::imputed() const {
  return std::any_of(rows_.begin(), rows_.end(),
                     [](const LegacyFinding& row) { return row.isImputed(); });
}

// The type is tested before the value is taken, so a text "true" or a number 1 counts as false
// instead of failing the conversion.
bool CariesSnp::hemizygous() const {
  return std::any_of(rows_.begin(), rows_.end(), [](const LegacyFinding& row) {
    if (!row.raw.is_object())
      return false;
    const auto it = row.raw.find("hemizygous");
    return it != row.raw.end() && it->is_boolean() && it->get<bool>();
  });
}

std::vector<CariesSnp> snpsOf(const LegacyReport& report) {
  // The map sorts by rsid, so the order of first occurrence is kept separately.
  std::vector<std::string> order;
  std::map<std::string, std::vector<LegacyFinding>> rows;
  for (const auto& row : report.allFindings()) {
    auto [it, added] = rows.try_emplace(row.displayRsid());
    if (added)
      order.push_back(it->first);
    it->second.push_back(row);
  }
  std::vector<CariesSnp> snps;
  snps.reserve(order.size());
  // Each rsid is in `order` once, so no list of rows is moved out twice.
  for (auto& rsid : order)
    snps.emplace_back(rsid, std::move(rows[rsid]));
  return snps;
}

// A missing, unknown or differently cased text counts as not read, which keeps the row out of the
// weights.
CariesEffect effectOf(const LegacyFinding& row) {
  const std::string effect = row.field("effect");
  if (effect == "risk")
    return CariesEffect::risk;
  if (effect == "protective")
    return CariesEffect::protective;
  if (effect == "mixed")
    return CariesEffect::mixed;
  if (effect == "typical")
    return CariesEffect::typical;
  return CariesEffect::notRead;
}

// Three SNPs, one with full risk, one partly protective and one unread, give risk 1, protective
// 0.5, read 2 and total 3.
Balance balanceOf(const std::vector<CariesSnp>& snps) {
  Balance balance;
  balance.total = static_cast<int>(snps.size());
  for (const auto& snp : snps) {
    // An unread SNP would add 0 to both pulls anyway; skipping it keeps it out of `read`.
    if (!anyRead(snp))
      continue;
    ++balance.read;
    balance.risk += snp.riskWeight();
    balance.protective += snp.protectiveWeight();
  }
  return balance;
}

// Case is ignored. Enamel is also the fallback for an unknown or empty gene, so every SNP belongs
// to exactly one area.
CariesGroup groupOf(std::string_view gene) {
  const std::string upper = text::asciiUpperCase(gene);
  if (upper == "AQP5" || upper == "CA6")
    return CariesGroup::saliva;
  if (upper == "DEFB1" || upper == "LTF")
    return CariesGroup::immune;
  if (upper == "GLUT2" || upper == "ESRRB")
    return CariesGroup::other;
  return CariesGroup::enamel;
}

std::vector<std::string> linksOf(const std::vector<LegacyFinding>& rows) {
  std::vector<std::string> texts;
  for (const auto& row : rows) {
    texts.push_back(row.field("extraInfo"));
    texts.push_back(row.field("publicationHighlight"));
  }
  return webLinksIn(texts);
}

// The area's title is among the fields, so a search can find a SNP by its area as well as by its
// own texts.
std::vector<std::string> dentistrySearchFields(const CariesSnp& snp) {
  std::vector<std::string> fields{snp.rsid(), snp.gene(), snp.genotype(),
                                  groupInfo(groupOf(snp.gene())).title};
  for (const auto& row : snp.rows()) {
    fields.push_back(row.field("category"));
    fields.push_back(row.field("publicationHighlight"));
    fields.push_back(row.field("extraInfo"));
  }
  return fields;
}

}  // namespace ov
