/*
 * Turns the balance, effects and rows of the dentistry panel into wording, colours and icons.
 * leanOf decides between risk, balance and protection for both the headline and the badge, and
 * each of them first handles a balance with nothing read. The looks sit in constant tables indexed
 * by the enum values, so table order and enum order must agree.
 */
#include "app/legacy_reports/panels/dentistry_texts.h"

#include <array>
#include <cmath>

#include "app/legacy_reports/panels/rule_text.h"
#include "platform/text/number_format.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

// Two characters are taken as a genotype and any other length as an allele: "CC" gives "risk
// genotype CC", "T" gives "risk allele T". An empty value or "N/A" gives an empty text, which the
// caller drops.
std::string allelePart(const std::string& value, const char* side) {
  if (value.empty() || value == "N/A")
    return {};
  return std::string(side) + (value.size() == 2 ? " genotype " : " allele ") + value;
}

}  // namespace

// The entries follow the declaration order of CariesEffect; a new or moved effect needs the same
// change here.
const StatusSpec& cariesEffectSpec(CariesEffect effect) {
  static const std::array<StatusSpec, 5> kSpecs{{
      {"Risk variant", report_colors::red, "trending_up"},
      {"Protective", report_colors::green, "shield_outlined"},
      {"Risk and protective", report_colors::amber, "compare_arrows"},
      {"Typical", 0xFF607D8B, "remove_circle_outline"},
      {"Not in your data", 0xFFCFD8DC, "help_outline"},
  }};
  return kSpecs[static_cast<std::size_t>(effect)];
}

const StatusSpec& cariesLeanSpec(CariesLean lean) {
  static const std::array<StatusSpec, 3> kSpecs{{
      {"Leans to risk", report_colors::red, "trending_up"},
      {"Balanced", report_colors::amber, "balance"},
      {"Leans protective", report_colors::green, "shield_outlined"},
  }};
  return kSpecs[static_cast<std::size_t>(lean)];
}

CariesLean leanOf(const Balance& balance) {
  const double difference = balance.risk - balance.protective;
  if (difference >= 2)
    return CariesLean::risk;
  if (difference <= -2)
    return CariesLean::protective;
  return CariesLean::balanced;
}

std::string cariesHeadline(const Balance& balance) {
  // Without this test a report with nothing read would have a difference of 0 and be called
  // balanced.
  if (balance.read == 0)
    return "Not enough of these genes were in your data";
  switch (leanOf(balance)) {
    case CariesLean::risk:
      return "Your genes lean toward higher cavity risk";
    case CariesLean::balanced:
      return "Your risk and protective variants roughly balance";
    case CariesLean::protective:
      return "Your genes lean toward lower cavity risk";
  }
  // Reached only with a value outside the enum; each named lean returns above.
  return {};
}

const StatusSpec& cariesOverviewSpec(const Balance& balance) {
  return balance.read == 0 ? cariesEffectSpec(CariesEffect::notRead)
                           : cariesLeanSpec(leanOf(balance));
}

std::string pullLine(const Balance& balance) {
  return "Protective pull " + formatPull(balance.protective) + " · risk pull " +
         formatPull(balance.risk) + ", from " + std::to_string(balance.read) + " of " +
         std::to_string(balance.total) +
         " genes read. Two copies (or the studied genotype) count 1; a single copy counts ½, "
         "because the studies mostly found effects in two-copy carriers.";
}

// Only a pure risk or protective SNP gets the one-copy wording. A mixed SNP keeps its general
// label even when one side weighs 0.5.
std::string cariesSnpLabel(const CariesSnp& snp) {
  const CariesEffect effect = snp.effect();
  if (effect == CariesEffect::risk && snp.partial())
    return "One risk copy (smaller effect)";
  if (effect == CariesEffect::protective && snp.partial())
    return "One protective copy (smaller effect)";
  return cariesEffectSpec(effect).label;
}

std::vector<BarSegment> effectSegments(const std::vector<CariesSnp>& snps) {
  std::vector<BarSegment> segments;
  // Every effect gets a segment, even with count 0, in enum order. The loop below relies on this
  // when it uses the effect as an index.
  for (CariesEffect effect : kCariesEffects)
    segments.push_back({cariesEffectSpec(effect), 0});
  for (const auto& snp : snps)
    ++segments[static_cast<std::size_t>(snp.effect())].count;
  return segments;
}

std::string effectSegmentsLabel(const std::vector<BarSegment>& segments) {
  std::vector<std::string> parts;
  for (const auto& segment : segments)
    parts.push_back(segment.spec.label + " " + std::to_string(segment.count));
  return joinTexts(parts, ", ");
}

std::string dentistryDefinition(const LegacyFinding& row) {
  const std::string risk(text::trim(row.field("riskAllele")));
  const std::string protective(text::trim(row.field("protectiveAllele")));
  // This returns before the risk allele is looked at, so risk "T" with "heterozygote" gives only
  // the heterozygote note. The texts start with a space because the view appends them directly to
  // the study text.
  if (protective == "heterozygote")
    return " (studied: heterozygotes)";
  std::vector<std::string> parts;
  // `part` is a copy because the elements of a braced list are const and could not be moved from.
  for (auto part : {allelePart(risk, "risk"), allelePart(protective, "protective")}) {
    if (!part.empty())
      parts.push_back(std::move(part));
  }
  return parts.empty() ? std::string() : " (" + joinTexts(parts, ", ") + ")";
}

// Sums of 0.5 and 1 are exact, so comparing with the rounded value is reliable here: 2 gives "2"
// and 2.5 gives "2.5".
std::string formatPull(double value) {
  if (value == std::round(value))
    return text::formatFixed(value, 0);
  return text::formatFixed(value, 1);
}

std::string spokenPull(double value) {
  const std::string shortest = text::formatDecimal(value);
  return shortest.find('.') == std::string::npos ? shortest + ".0" : shortest;
}

// The genotype is that of the first row, while the two additions appear if any row of the SNP is
// hemizygous or imputed.
std::string cariesGenotypeLine(const CariesSnp& snp) {
  std::string line = "Your genotype: ";
  line += snp.genotype() == "N/A" ? std::string("not in your data") : snp.genotype();
  if (snp.hemizygous())
    line += " (one X chromosome)";
  if (snp.imputed())
    line += " · imputed";
  return line;
}

}  // namespace ov
