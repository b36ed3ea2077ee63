#include "app/genome_explorer/genome_reference.h"

#include "platform/assets/asset_bundle.h"
#include "platform/text/ascii_case.h"
#include "platform/text/trim.h"

namespace ov {
namespace {

const json::Json& member(const json::Json& object, const char* key, std::string_view what) {
  if (!object.is_object())
    throw json::TypeError(std::string(what) + " must be a JSON object");
  auto it = object.find(key);
  if (it == object.end())
    throw json::TypeError(std::string(what) + " has no \"" + key + "\"");
  return *it;
}

const json::Json& array(const json::Json& value, std::string_view what) {
  if (!value.is_array())
    throw json::TypeError(std::string(what) + " must be a JSON array");
  return value;
}

const json::Json& item(const json::Json& list, std::size_t index, std::string_view what) {
  if (!list.is_array() || list.size() <= index)
    throw json::TypeError(std::string(what) + " is too short");
  return list[index];
}

std::optional<std::int64_t> optionalInt(const json::Json& value, std::string_view what) {
  if (value.is_null())
    return std::nullopt;
  return json::asInt(value, what);
}

ChromosomeInfo readChromosome(const json::Json& object) {
  ChromosomeInfo info;
  info.chrom = json::asString(member(object, "chrom", "A chromosome"), "chrom");
  info.length = json::asInt(member(object, "length", "A chromosome"), "length");
  if (auto it = object.find("centromere"); it != object.end() && !it->is_null()) {
    info.centromereStart = optionalInt(item(*it, 0, "centromere"), "centromere start");
    info.centromereEnd = optionalInt(item(*it, 1, "centromere"), "centromere end");
  }
  for (const json::Json& band : array(member(object, "bands", "A chromosome"), "bands")) {
    info.bands.push_back({json::asInt(item(band, 0, "band"), "band start"),
                          json::asInt(item(band, 1, "band"), "band end"),
                          json::asString(item(band, 2, "band"), "band name"),
                          json::asString(item(band, 3, "band"), "band stain")});
  }
  return info;
}

template <class Value>
void put(std::vector<std::pair<std::string, Value>>& list, std::string key, Value value) {
  for (auto& entry : list) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  list.emplace_back(std::move(key), std::move(value));
}

const std::vector<std::string> kNoPanels;

}  // namespace

const std::vector<std::string>& drawnChromosomes() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (int i = 1; i <= 22; ++i)
      list.push_back(std::to_string(i));
    list.push_back("X");
    list.push_back("Y");
    return list;
  }();
  return names;
}

int drawnChromosomeIndex(std::string_view chrom) {
  const auto& names = drawnChromosomes();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == chrom)
      return static_cast<int>(i);
  }
  return -1;
}

std::string normalizeChrom(std::string_view chrom) {
  std::string_view name = text::trim(chrom);
  if (text::asciiLowerCase(name.substr(0, 3)) == "chr")
    name.remove_prefix(3);
  if (name == "23")
    return "X";
  if (name == "24")
    return "Y";
  return text::asciiUpperCase(name);
}

const CytoBand* ChromosomeInfo::cytoBandAt(std::int64_t pos) const {
  for (const CytoBand& band : bands) {
    if (band.start <= pos && band.end > pos)
      return &band;
  }
  return nullptr;
}

std::optional<std::string> ChromosomeInfo::bandAt(std::int64_t pos) const {
  const CytoBand* band = cytoBandAt(pos);
  if (band == nullptr)
    return std::nullopt;
  return chrom + band->name;
}

GenomeReference GenomeReference::fromJson(const json::Json& cytobands, const json::Json& genes,
                                          const json::Json& lockedCounts) {
  GenomeReference reference;
  for (const json::Json& object :
       array(member(cytobands, "chromosomes", "The cytoband asset"), "chromosomes")) {
    ChromosomeInfo info = readChromosome(object);
    std::string name = info.chrom;
    put(reference.chromosomes, std::move(name), std::move(info));
  }

  const json::Json& byChrom = member(genes, "genes", "The gene asset");
  if (!byChrom.is_object())
    throw json::TypeError("\"genes\" must be a JSON object");
  for (const auto& [chrom, list] : byChrom.items()) {
    std::vector<GeneSpan> spans;
    for (const json::Json& gene : array(list, "genes of " + chrom)) {
      spans.push_back({json::asString(item(gene, 0, "gene"), "gene symbol"),
                       json::asInt(item(gene, 1, "gene"), "gene start"),
                       json::asInt(item(gene, 2, "gene"), "gene end"),
                       item(gene, 3, "gene") == json::Json("+")});
    }
    for (const GeneSpan& span : spans) {
      std::string key = text::asciiUpperCase(span.symbol);
      if (reference.genes.emplace(key, span).second)
        reference.geneChroms.emplace(std::move(key), chrom);
    }
    put(reference.genesByChrom, chrom, std::move(spans));
  }

  const json::Json& reports = member(lockedCounts, "reports", "The locked-count asset");
  if (!reports.is_object())
    throw json::TypeError("\"reports\" must be a JSON object");
  for (const auto& [source, entry] : reports.items()) {
    const json::Json& bands = member(entry, "bands", "A locked-count entry");
    if (!bands.is_object())
      throw json::TypeError("\"bands\" must be a JSON object");
    auto& perChrom = reference.lockedBands[source];
    auto& totals = reference.lockedTotals[source];
    perChrom.clear();
    totals.clear();
    for (const auto& [chrom, pairs] : bands.items()) {
      std::vector<std::pair<int, int>> counts;
      int total = 0;
      for (const json::Json& pair : array(pairs, "band counts")) {
        const auto index = static_cast<int>(json::asInt(item(pair, 0, "band count"), "band index"));
        const auto count = static_cast<int>(json::asInt(item(pair, 1, "band count"), "SNP count"));
        counts.emplace_back(index, count);
        total += count;
      }
      totals[chrom] = total;
      put(perChrom, chrom, std::move(counts));
    }
  }
  if (auto it = lockedCounts.find("genes"); it != lockedCounts.end() && !it->is_null()) {
    if (!it->is_object())
      throw json::TypeError("\"genes\" of the locked counts must be a JSON object");
    for (const auto& [symbol, sources] : it->items()) {
      std::vector<std::string> ids;
      for (const json::Json& id : array(sources, "panels of " + symbol))
        ids.push_back(json::asString(id, "panel id"));
      reference.genePanels[text::asciiUpperCase(symbol)] = std::move(ids);
    }
  }
  return reference;
}

GenomeReference GenomeReference::fromAssets(const assets::AssetBundle& bundle) {
  const json::Json cytobands = bundle.readJson(kCytobandsAsset);
  const json::Json genes = bundle.readJson(kGenesAsset);
  const json::Json locked = bundle.readJson(kLockedCountsAsset);
  return fromJson(cytobands, genes, locked);
}

const GeneSpan* GenomeReference::gene(std::string_view symbol) const {
  auto it = genes.find(text::asciiUpperCase(text::trim(symbol)));
  return it == genes.end() ? nullptr : &it->second;
}

std::optional<std::string> GenomeReference::geneChrom(std::string_view symbol) const {
  auto it = geneChroms.find(text::asciiUpperCase(text::trim(symbol)));
  if (it == geneChroms.end())
    return std::nullopt;
  return it->second;
}

const std::vector<std::string>& GenomeReference::panelsForGene(std::string_view symbol) const {
  auto it = genePanels.find(text::asciiUpperCase(text::trim(symbol)));
  return it == genePanels.end() ? kNoPanels : it->second;
}

const ChromosomeInfo* GenomeReference::chromosome(std::string_view chrom) const {
  for (const auto& [name, info] : chromosomes) {
    if (name == chrom)
      return &info;
  }
  return nullptr;
}

}  // namespace ov
