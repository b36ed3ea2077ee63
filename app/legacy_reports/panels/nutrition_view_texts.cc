#include "app/legacy_reports/panels/nutrition_view_texts.h"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <set>

#include "app/legacy_reports/panels/nutrition_texts.h"
#include "platform/text/number_format.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

constexpr const char* kFullReport = nutrition_texts::kTitle;

std::optional<double> parseReal(const std::string& text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+')
    digits.remove_prefix(1);
  if (digits.empty())
    return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return value;
}

std::string plural(std::int64_t n, const std::string& word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

std::string unescaped(std::string_view text) {
  char* raw = g_uri_unescape_segment(text.data(), text.data() + text.size(), nullptr);
  if (raw == nullptr)
    return std::string(text);
  std::string out(raw);
  g_free(raw);
  return out;
}

std::string escapedQueryValue(const std::string& text) {
  char* raw = g_uri_escape_string(text.c_str(), nullptr, FALSE);
  std::string out(raw);
  g_free(raw);
  return out;
}

}  // namespace

std::string pct2(const std::string& text) {
  std::string bare;
  for (char c : text) {
    if (c != '%')
      bare += c;
  }
  const auto value = parseReal(std::string(text::trim(bare)));
  if (!value)
    return text;
  return text::formatFixed(*value, 2) + "%";
}

std::optional<std::string> usersShareText(const NutriVariant& variant) {
  const std::string share = pct2(variant.finding().field("genotypeFreq"));
  if (share.empty() || share == "N/A")
    return std::nullopt;
  return share + " of Orvanta users share this genotype";
}

std::string freqNote(const NutriVariant& variant) {
  const auto pct = variant.genotypeFreqPct();
  if (!pct)
    return {};
  std::string note = "about ";
  note += *pct < 1 ? std::string("under 1%") : text::formatFixed(*pct, 0) + "%";
  note += " of people have this genotype";
  if (variant.common())
    note += " (common)";
  else if (variant.uncommon())
    note += " (uncommon)";
  return note;
}

std::string gnomadLine(const NutriVariant& variant) {
  const std::string note = freqNote(variant);
  if (note.empty())
    return {};
  std::string line = "In gnomAD, " + note;
  if (variant.common())
    line += ", so it counts a little less in your summary";
  else if (variant.uncommon())
    line += ", so it counts a little more in your summary";
  return line + ".";
}

std::string genotypeLine(const NutriVariant& variant) {
  const LegacyFinding& f = variant.finding();
  std::string line =
      "Your genotype: " + (f.genotype == "N/A" ? std::string("not read") : f.genotype);
  if (f.zygosity == Zygosity::unfavorableHemi)
    line += " (one X chromosome)";
  if (f.rsid.find('*') != std::string::npos)
    line += " · imputed";
  return line;
}

std::string sourceLine(const AdviceItem& item) {
  const auto genes = item.genes();
  const auto n = static_cast<std::int64_t>(item.variants.size());
  const auto g = static_cast<std::int64_t>(genes.size());
  if (g == 1) {
    std::string line = "From " + genes.front();
    if (n >= 2)
      line += " (" + std::to_string(n) + " variants)";
    return line;
  }
  std::string line = std::to_string(g) + " genes";
  if (g < n)
    line += " (" + std::to_string(n) + " variants)";
  return line + ": " + joinedTexts(genes, ", ");
}

bool unusualOnly(const AdviceItem& item) {
  return !item.variants.empty() && std::all_of(item.variants.begin(), item.variants.end(),
                                               [](const NutriVariant& v) { return v.unusual(); });
}

std::string mixedSourceLine(const MixedItem& item) {
  return "Suggested by " + joinedTexts(distinctGenes(item.encourage), ", ") + " · limit per " +
         joinedTexts(distinctGenes(item.avoid), ", ");
}

double adviceBarOpacity(double score) {
  return 0.35 + 0.65 * std::clamp(score / 4, 0.0, 1.0);
}

std::int64_t twoCopyCount(const std::vector<NutriVariant>& variants) {
  return std::count_if(variants.begin(), variants.end(),
                       [](const NutriVariant& v) { return v.copies() >= 2; });
}

std::string summaryHeadline(const std::vector<NutriVariant>& variants) {
  if (variants.empty())
    return "No variants found in the genes checked";
  return std::to_string(variants.size()) + " variants in " +
         std::to_string(distinctGenes(variants).size()) + " genes";
}

std::string summarySubLine(const std::vector<NutriVariant>& variants, const NutriTotals& totals,
                           std::size_t categoryCount) {
  const std::string areas = std::to_string(categoryCount);
  if (totals.checked < 1)
    return "Variants found across " + areas + " areas.";
  const auto two = twoCopyCount(variants);
  const auto one = static_cast<std::int64_t>(variants.size()) - two;
  std::string line = std::to_string(totals.checked) + " SNPs checked across " + areas +
                     " areas: " + std::to_string(two) + " with two copies, " + std::to_string(one) +
                     " with one, " + std::to_string(totals.typical) + " typical";
  if (totals.notRead >= 1)
    line += ", " + std::to_string(totals.notRead) + " not in your data";
  return line + ".";
}

std::string barSpokenLabel(const std::vector<BarSegment>& segments) {
  std::vector<std::string> parts;
  for (const auto& s : segments)
    parts.push_back(s.spec.label + " " + std::to_string(s.count));
  return joinedTexts(parts, ", ");
}

std::string areaCountLine(const NutriCategory& category) {
  std::string line = plural(category.variantCount, "variant") + " · " +
                     std::to_string(category.typical) + " typical";
  if (category.notRead >= 1)
    line += " · " + std::to_string(category.notRead) + " not in your data";
  return line + " (of " + std::to_string(category.checked) + ")";
}

std::vector<std::string> lockedGenes(const std::map<std::string, GeneStatus>& statuses) {
  std::vector<std::string> locked;
  for (const auto& stage : pathwayStages()) {
    for (std::string_view gene : stage.genes) {
      std::string symbol(gene);
      if (!statuses.contains(symbol) &&
          std::find(locked.begin(), locked.end(), symbol) == locked.end())
        locked.push_back(std::move(symbol));
    }
  }
  return locked;
}

std::string upgradeLink(const std::string& url, const std::string& card) {
  const auto queryStart = url.find('?');
  if (queryStart == std::string::npos)
    return url;
  const auto fragmentStart = url.find('#', queryStart);
  const std::string query = url.substr(queryStart + 1, fragmentStart == std::string::npos
                                                           ? std::string::npos
                                                           : fragmentStart - queryStart - 1);
  // Only the "src" parameter changes; every other byte of the address is kept.
  std::string rewritten;
  bool found = false;
  std::size_t start = 0;
  while (start <= query.size()) {
    auto end = query.find('&', start);
    if (end == std::string::npos)
      end = query.size();
    std::string pair = query.substr(start, end - start);
    const auto eq = pair.find('=');
    const std::string name = unescaped(pair.substr(0, eq));
    if (name == "src") {
      const std::string value =
          eq == std::string::npos ? std::string() : unescaped(pair.substr(eq + 1));
      pair = pair.substr(0, eq) + "=" + escapedQueryValue(value + "_" + card);
      found = true;
    }
    rewritten += (start == 0 ? "" : "&") + pair;
    start = end + 1;
  }
  if (!found)
    return url;
  return url.substr(0, queryStart + 1) + rewritten +
         (fragmentStart == std::string::npos ? std::string() : url.substr(fragmentStart));
}

std::string promotionHeadline(const Upsell& upsell) {
  if (upsell.extraVariants <= 3)
    return std::string("The ") + kFullReport + " checks " + std::to_string(upsell.extraChecked) +
           " more SNPs in " + std::to_string(upsell.extraGenes) + " more genes";
  return std::string("For you, the ") + kFullReport + " finds " +
         std::to_string(upsell.extraVariants) + " more variants in " +
         std::to_string(upsell.extraVariantGenes) + " more genes";
}

std::string promotionBody(const Upsell& upsell, std::size_t lockedCount) {
  std::string body = std::to_string(upsell.fullChecked) + " SNPs in " +
                     std::to_string(upsell.fullGenes) + " genes";
  if (lockedCount >= 1)
    body += ", including the " + std::to_string(lockedCount) + " locked genes in the pathway below";
  return body +
         ", plus neurotransmitter, hormone, heart and digestion genes, with supplement and food "
         "suggestions across all of them. Its suggestions are ranked gene by gene and weighted by "
         "how rare your genotype is, with a Balance view of what each gene suggests for and "
         "against every supplement.";
}

std::string lockedGeneText(const std::string& gene, std::int64_t n) {
  if (n < 1)
    return "Your " + gene + " result is in the " + kFullReport +
           ", with what it means and supplement and food suggestions. The free Detox panel only "
           "covers part of this pathway.";
  return "Your " + gene + " result is in the " + kFullReport + ": " + plural(n, "variant") +
         " for you in this gene, with what each one means and supplement and food suggestions.";
}

std::string stageName(std::optional<int> stage) {
  if (!stage)
    return "Other genes";
  return std::string(pathwayStages()[static_cast<std::size_t>(*stage)].title);
}

std::string variantLine(const NutriVariant& variant, NutritionPanel panel) {
  std::string line = variant.rsid() + " · ";
  if (variant.finding().zygosity == Zygosity::unfavorableHemi)
    line += "one X copy";
  else
    line += variant.copies() < 2 ? "one copy" : "two copies";
  if (variant.unusual())
    line += " · unusual call";
  if (panel != NutritionPanel::detox) {
    const std::string note = freqNote(variant);
    if (!note.empty())
      line += " · " + note;
  }
  return line;
}

std::string balanceRowLabel(const BalanceItem& item) {
  std::vector<std::string> genes;
  for (const auto* side : {&item.take, &item.limit}) {
    for (const auto& share : *side)
      genes.push_back(share.gene);
  }
  return item.text + ": consider " + text::formatFixed(item.takeScore(), 1) + ", be careful " +
         text::formatFixed(item.limitScore(), 1) + ", from " + joinedTexts(genes, ", ");
}

}  // namespace ov
