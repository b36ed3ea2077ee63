/*
 * Turns a report's variants into gene activities, scores the reference links with them and decides
 * whether one area stands out as a pattern. Data runs from patternVariants through geneActivities
 * to scorePattern; patternOfVariants runs the last two steps again with scaled effects and keeps
 * an area only when both runs choose it. An activity of 2 is normal, two gene copies at factor 1
 * each, and loads measure the distance from it. The chain and loop searches depend on links being
 * sorted most loaded first.
 */
#include "app/pathway_patterns/detox_pattern_logic.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <numeric>
#include <set>
#include <unordered_map>

namespace ov {
namespace {

bool isGlutathioneNode(const std::string& gene) {
  static const std::set<std::string> kNodes{"CBS",  "CYBA/GCLC", "GSTP1", "GPX1",
                                            "GPX3", "SOD2",      "SOD3"};
  return kNodes.contains(gene);
}

// Distance of a factor from the neutral 1 on a log scale, so halving and doubling weigh the same
// (0.5 and 2 both give about 0.69). A factor of zero or less has no logarithm and ranks above
// everything else.
double strength(double factor) {
  return factor <= 0 ? std::numeric_limits<double>::infinity() : std::abs(std::log(factor));
}

// A gene without a selected variant counts as normal: two copies at factor 1.
double activityOf(const ActivityMap& activities, const std::string& gene) {
  auto it = activities.find(gene);
  return it == activities.end() ? 2.0 : it->second;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0)
      text += separator;
    text += parts[i];
  }
  return text;
}

// Union-find over gene symbols with path halving.
class GeneSets {
 public:
  void add(const std::string& gene) { parent_.try_emplace(gene, gene); }
  // Each step points a gene at its grandparent, which shortens later walks. The gene must have
  // been added first, since at() throws for an unknown one.
  std::string root(std::string gene) {
    while (true) {
      std::string& parent = parent_.at(gene);
      if (parent == gene)
        return gene;
      const std::string grand = parent_.at(parent);
      parent = grand;
      gene = grand;
    }
  }
  // Both arguments must be roots; attaching a gene from inside a set would cut it off from the
  // rest of that set.
  void attach(const std::string& child, const std::string& root) { parent_[child] = root; }

 private:
  std::unordered_map<std::string, std::string> parent_;
};

using Adjacency = std::unordered_map<std::string, std::vector<std::string>>;

void addNeighbour(Adjacency& adjacency, const std::string& gene, const std::string& neighbour) {
  auto& list = adjacency[gene];
  if (std::find(list.begin(), list.end(), neighbour) == list.end())
    list.push_back(neighbour);
}

// Nodes of a shortest path from `to` back to `from`, by breadth-first search.
std::optional<std::vector<std::string>> path(const Adjacency& adjacency, const std::string& from,
                                             const std::string& to) {
  // Maps each reached gene to the one it was reached from, so the route can be walked back once
  // `to` is found.
  std::unordered_map<std::string, std::string> previous;
  std::set<std::string> seen{from};
  std::deque<std::string> queue{from};
  while (!queue.empty()) {
    const std::string gene = queue.front();
    queue.pop_front();
    if (gene == to) {
      std::vector<std::string> nodes{gene};
      for (std::string at = gene; at != from;) {
        at = previous.at(at);
        nodes.push_back(at);
      }
      return nodes;
    }
    auto it = adjacency.find(gene);
    if (it == adjacency.end())
      continue;
    for (const auto& next : it->second) {
      // Marking a gene when it is queued, not when it is taken out, queues it once and keeps its
      // first, shortest predecessor.
      if (seen.insert(next).second) {
        previous[next] = gene;
        queue.push_back(next);
      }
    }
  }
  return std::nullopt;
}

// Expects an rsid that has an effect entry, which patternVariants ensures. An unusual variant
// keeps a quarter of its distance from 1, and shrink then scales what is left: 0.6 becomes 0.9,
// and with a shrink of 0.8 it becomes 0.92.
double adjustedFactor(const PatternVariant& variant, const PathwayEffects& effects,
                      std::optional<double> shrink) {
  double a = effects.effect(variant.rsid)->a;
  if (variant.unusual)
    a = 1 - (1 - a) * 0.25;
  if (shrink)
    a = 1 - *shrink * (1 - a);
  return a;
}

// Effect group -> kept factor of one gene copy, in insertion order.
using CopyFactors = std::vector<std::pair<std::string, double>>;

// Keeps one factor per effect group on a copy, the one furthest from 1, so variants of the same
// group don't multiply: 0.7 followed by 0.5 leaves 0.5. A factor of exactly 1 is not stored, which
// changes nothing in the product.
void put(CopyFactors& copy, const std::string& group, double factor) {
  auto it = std::find_if(copy.begin(), copy.end(), [&](const auto& e) { return e.first == group; });
  const double current = it == copy.end() ? 1.0 : it->second;
  if (strength(factor) > strength(current)) {
    if (it == copy.end())
      copy.emplace_back(group, factor);
    else
      it->second = factor;
  }
}

double product(const CopyFactors& copy) {
  double p = 1.0;
  for (const auto& [group, factor] : copy)
    p *= factor;
  return p;
}

std::optional<std::string> best(const PatternResult& result,
                                const std::vector<std::string>& shownAreas) {
  std::optional<std::string> candidate;
  double top = 0;
  for (std::string_view area : kPatternAreas) {
    if (std::find(shownAreas.begin(), shownAreas.end(), area) == shownAreas.end())
      continue;
    const double* score = result.areaScore(area);
    if (score == nullptr)
      continue;
    // The first scored area is taken whatever its score, because a link exactly at the threshold
    // scores 0 and would not beat the starting value. After that only a strictly higher score
    // wins, so ties go to the earlier area in kPatternAreas.
    if (!candidate || *score > top) {
      candidate = std::string(area);
      top = *score;
    }
  }
  return candidate;
}

// Keeps the highest score per area; a new entry starts no lower than -1.
void raise(std::vector<std::pair<std::string, double>>& scores, const std::string& area,
           double score) {
  auto it =
      std::find_if(scores.begin(), scores.end(), [&](const auto& e) { return e.first == area; });
  if (it == scores.end())
    scores.emplace_back(area, std::max(-1.0, score));
  else
    it->second = std::max(it->second, score);
}

}  // namespace

bool OrderedSet::insert(const std::string& value) {
  if (contains(value))
    return false;
  items_.push_back(value);
  return true;
}

bool OrderedSet::contains(const std::string& value) const {
  return std::find(items_.begin(), items_.end(), value) != items_.end();
}

// The keys are gene symbols in alphabetical order joined by "|", because LoopScore::name sorts the
// genes before looking them up. A key in another order would never match.
const std::map<std::string, std::string>& kLoopNames() {
  static const std::map<std::string, std::string> kNames{
      {"MTHFR|MTR|SHMT1", "Folate cycle (serine route)"},
      {"MTHFD1|MTHFR|MTR", "Folate cycle (formyl route)"},
      {"MTHFD1|MTHFR|MTR|SHMT1", "Folate cycle (both routes)"},
      {"BHMT08|COMT|MTR|PEMT", "Methionine cycle"},
  };
  return kNames;
}

// The link type decides first, so a cycle link belongs to the folate area even if one end is a
// glutathione gene. The genes matter only for the remaining types.
std::string areaOfEdge(const std::string& u, const std::string& v, const std::string& t) {
  if (t == "cycle")
    return std::string(kFolateArea);
  if (t == "handoff")
    return std::string(kHandoffArea);
  if (t == "ros")
    return std::string(kGlutathioneArea);
  if (t == "metal")
    return std::string(kMetalsArea);
  return std::string(isGlutathioneNode(u) || isGlutathioneNode(v) ? kGlutathioneArea : kFolateArea);
}

std::string LinkScore::area() const {
  return areaOfEdge(u, v, t);
}

std::string LoopScore::name() const {
  std::vector<std::string> sorted = genes;
  std::sort(sorted.begin(), sorted.end());
  auto it = kLoopNames().find(joined(sorted, "|"));
  return it != kLoopNames().end() ? it->second : joined(genes, " \u2013 ");
}

// Gain and loss count alike: activities of 2.6 and 1.4 both give a load of 0.6.
double PatternResult::load(const std::string& gene) const {
  auto it = activities.find(gene);
  return it == activities.end() ? 0.0 : std::abs(it->second - 2.0);
}

// Link genes are contributors already, but a loop also lists genes it merely passes through, so
// those are filtered by load. Genes from links come first, in the order of areaLinks.
OrderedSet PatternResult::patternGenes() const {
  OrderedSet genes;
  for (const auto& link : areaLinks) {
    for (const auto& gene : link.genes)
      genes.insert(gene);
  }
  for (const auto& loop : areaLoops) {
    for (const auto& gene : loop.genes) {
      if (load(gene) > 0)
        genes.insert(gene);
    }
  }
  return genes;
}

std::map<std::string, double> PatternResult::areaPeak() const {
  std::map<std::string, double> peak;
  for (const auto& link : links) {
    auto [it, added] = peak.try_emplace(link.area(), link.pct);
    if (!added)
      it->second = std::max(it->second, link.pct);
  }
  return peak;
}

// Searches all loops rather than areaLoops, which is empty when no pattern was called. A loop
// needs a score of at least 0.5 and two loaded genes; on equal scores the earlier one stays.
std::optional<LoopScore> PatternResult::strongestLoop() const {
  std::optional<LoopScore> strongest;
  for (const auto& loop : loops) {
    if (loop.score < 0.5)
      continue;
    const auto loaded = std::count_if(loop.genes.begin(), loop.genes.end(),
                                      [&](const std::string& g) { return load(g) > 0; });
    if (loaded < 2)
      continue;
    if (!strongest || loop.score > strongest->score)
      strongest = loop;
  }
  return strongest;
}

OrderedSet PatternResult::focusGenes() const {
  if (area)
    return patternGenes();
  OrderedSet genes;
  if (const auto loop = strongestLoop()) {
    for (const auto& gene : loop->genes) {
      if (load(gene) > 0)
        genes.insert(gene);
    }
  }
  return genes;
}

// The pointer refers into areaScores, so it must not be used after that list changes or the result
// is gone.
const double* PatternResult::areaScore(std::string_view wanted) const {
  for (const auto& [area, score] : areaScores) {
    if (area == wanted)
      return &score;
  }
  return nullptr;
}

std::vector<PatternVariant> patternVariants(const std::vector<NutriVariant>& variants,
                                            const PathwayEffects& effects) {
  std::vector<PatternVariant> selected;
  std::set<std::string> seen;
  for (const auto& variant : variants) {
    const LegacyFinding& row = variant.finding();
    if (row.gene.empty())
      continue;
    if (row.zygosity != Zygosity::het && row.zygosity != Zygosity::unfavorableHom &&
        row.zygosity != Zygosity::unfavorableHemi)
      continue;
    // Trailing asterisks are removed before both the effect lookup and the duplicate check, so an
    // id with and without them counts as the same variant.
    std::string rsid = row.rsid;
    while (!rsid.empty() && rsid.back() == '*')
      rsid.pop_back();
    // The gene has to match as well, so an effect recorded for one gene is not applied to a row
    // that names another.
    const PathwayEffect* effect = effects.effect(rsid);
    if (effect == nullptr || effect->gene != row.gene)
      continue;
    // The first row for a gene and rsid wins; counting a repeat would apply its effect twice.
    if (!seen.insert(row.gene + "|" + rsid).second)
      continue;
    PatternVariant picked;
    picked.gene = row.gene;
    picked.rsid = std::move(rsid);
    picked.hemizygous = row.zygosity == Zygosity::unfavorableHemi;
    picked.copies = picked.hemizygous ? 1 : (variant.copies() >= 2 ? 2 : 1);
    picked.unusual = variant.unusual();
    selected.push_back(std::move(picked));
  }
  return selected;
}

// Guesses which of the two gene copies carries each single-copy variant and returns 0 or 1 in
// input order. The strongest variant goes on copy 0, and each weaker one goes where the variants
// already placed pull it. The three vectors run in parallel and must have equal length.
std::vector<int> arrangeCopies(const std::vector<std::string>& rsids,
                               const std::vector<double>& factors, const PathwayEffects& effects,
                               const std::vector<std::string>& groups) {
  std::vector<std::size_t> order(rsids.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return strength(factors[a]) > strength(factors[b]);
  });
  std::vector<int> copy(rsids.size(), 0);
  for (std::size_t k = 1; k < order.size(); ++k) {
    const std::size_t i = order[k];
    double score[2] = {0, 0};
    for (std::size_t m = 0; m < k; ++m) {
      const std::size_t j = order[m];
      const std::string key =
          rsids[i] < rsids[j] ? rsids[i] + "|" + rsids[j] : rsids[j] + "|" + rsids[i];
      const double* weight = effects.pair(key);
      // A weight above 0.5 pulls two variants onto opposite copies, one below 0.5 onto the same
      // copy. Without a listed pair, variants of one group share a copy and others separate. For
      // strengths falling from A to C, with A and C in one group and B in another, A gets copy 0,
      // B copy 1, and C joins A with scores of 0.5 against -0.5.
      const double d = weight != nullptr ? *weight : (groups[i] == groups[j] ? 0.25 : 0.75);
      for (int g = 0; g < 2; ++g)
        score[g] += copy[j] == g ? 0.5 - d : d - 0.5;
    }
    // A tie goes to copy 1.
    copy[i] = score[0] > score[1] ? 0 : 1;
  }
  return copy;
}

ActivityMap geneActivities(const std::vector<PatternVariant>& variants,
                           const PathwayEffects& effects, std::optional<double> shrink) {
  std::vector<std::string> genes;
  for (const auto& v : variants) {
    if (std::find(genes.begin(), genes.end(), v.gene) == genes.end())
      genes.push_back(v.gene);
  }
  ActivityMap activities;
  for (const auto& gene : genes) {
    std::vector<const PatternVariant*> own;
    bool hemizygous = false;
    for (const auto& v : variants) {
      if (v.gene == gene) {
        own.push_back(&v);
        hemizygous = hemizygous || v.hemizygous;
      }
    }
    CopyFactors copies[2];
    std::vector<std::string> hetRsids;
    std::vector<double> hetFactors;
    std::vector<std::string> hetGroups;
    for (const PatternVariant* v : own) {
      const double factor = adjustedFactor(*v, effects, shrink);
      const std::string& group = effects.effect(v->rsid)->group;
      // One hemizygous variant marks the whole gene as having a single copy, so its other variants
      // land there too. This is why the flag is gathered over all variants before this loop. That
      // copy is later doubled to stay on the scale where 2 is normal.
      if (v->copies == 2 || hemizygous) {
        put(copies[0], group, factor);
        put(copies[1], group, factor);
      } else {
        hetRsids.push_back(v->rsid);
        hetFactors.push_back(factor);
        hetGroups.push_back(group);
      }
    }
    const auto placed = arrangeCopies(hetRsids, hetFactors, effects, hetGroups);
    for (std::size_t i = 0; i < placed.size(); ++i)
      put(copies[placed[i]], hetGroups[i], hetFactors[i]);
    activities[gene] =
        hemizygous ? 2 * product(copies[0]) : product(copies[0]) + product(copies[1]);
  }
  return activities;
}

// Scores the links first, then derives the chain, the loops and the area scores from the sorted
// list. It doesn't filter by shown areas; patternOfVariants does that.
PatternResult scorePattern(const PatternReference& reference, const ActivityMap& activities) {
  PatternResult result;
  result.activities = activities;
  for (const auto& edge : reference.edges) {
    const double au = activityOf(activities, edge.u);
    const double av = activityOf(activities, edge.v);
    // On a flow link the first gene adds load when it is above normal, on other links when it is
    // below; the second gene adds load only when below. With u at 2.6 and v at 1.5, a flow link
    // gets 0.6 + 0.5 = 1.1 and any other link 0.5.
    const bool flow =
        reference.flowTypes.contains(edge.t) || reference.flowEdges.contains(edge.key());
    double du = flow ? std::max(0.0, au - 2) : std::max(0.0, 2 - au);
    double dv = std::max(0.0, 2 - av);
    // Rounding removes floating-point residue, which would otherwise list a practically normal
    // gene as a contributor.
    du = roundTo(du, 9);
    dv = roundTo(dv, 9);
    const double pct = edge.pct(du + dv);
    if (pct <= 0)
      continue;
    LinkScore link{edge.u, edge.v, edge.t, pct, {}};
    if (du > 0)
      link.genes.push_back(edge.u);
    // The comparison with the first entry keeps a link from a gene to itself from listing that
    // gene twice.
    if (dv > 0 && (link.genes.empty() || link.genes.front() != edge.v))
      link.genes.push_back(edge.v);
    result.links.push_back(std::move(link));
  }
  // The blocks below add links in this order, so the percentile of the link at hand is the lowest
  // so far. The name comparisons make the order of equal percentiles repeatable.
  std::stable_sort(result.links.begin(), result.links.end(),
                   [](const LinkScore& a, const LinkScore& b) {
                     if (a.pct != b.pct)
                       return a.pct > b.pct;
                     if (a.u != b.u)
                       return a.u < b.u;
                     return a.v < b.v;
                   });

  // The chain: the first component to hold three contributing genes.
  {
    GeneSets sets;
    // Contributing genes of each connected group, stored under its root only; when two groups
    // join, the set has to move to the new root.
    std::unordered_map<std::string, std::set<std::string>> members;
    bool recorded = false;
    for (const auto& link : result.links) {
      sets.add(link.u);
      sets.add(link.v);
      const std::string p = sets.root(link.u);
      const std::string q = sets.root(link.v);
      if (p != q) {
        sets.attach(q, p);
        auto moved = std::move(members[q]);
        members.erase(q);
        members[p].merge(moved);
      }
      auto& own = members[p];
      own.insert(link.genes.begin(), link.genes.end());
      // The link that brings a group to three contributors sets the chain's strength. Links at
      // 0.95 for A and B, then at 0.9 for B and C, give a strength of 0.9. Joining two pairs can
      // record four genes at once; later growth is ignored.
      if (!recorded && own.size() > 2) {
        recorded = true;
        result.chainStrength = link.pct;
        result.chainGenes.assign(own.begin(), own.end());
      }
    }
  }

  // Loops closed by "cycle" links.
  {
    GeneSets sets;
    Adjacency adjacency;
    for (const auto& link : result.links) {
      if (link.t != "cycle")
        continue;
      sets.add(link.u);
      sets.add(link.v);
      const std::string ru = sets.root(link.u);
      const std::string rv = sets.root(link.v);
      // Both ends are already connected, so this link closes a loop. As the links arrive in
      // falling order, its percentile is the weakest in the loop and becomes the score: links at
      // 0.9, 0.8 and 0.7 around three genes score 0.7.
      if (ru == rv) {
        LoopScore loop;
        loop.score = link.pct;
        if (auto nodes = path(adjacency, link.u, link.v))
          loop.genes = std::move(*nodes);
        else
          loop.genes = {link.u, link.v};
        std::sort(loop.genes.begin(), loop.genes.end());
        result.loops.push_back(std::move(loop));
      } else {
        sets.attach(rv, ru);
      }
      // Added only after the search; otherwise path would find the closing link itself and report
      // a loop of two genes.
      addNeighbour(adjacency, link.u, link.v);
      addNeighbour(adjacency, link.v, link.u);
    }
  }

  // Area scores.
  if (result.chainStrength >= reference.tauChain && result.chainStrength > 0) {
    // A link counts towards an area only if it reaches tauChain and all its contributing genes
    // belong to the chain, so a loaded link elsewhere in the network adds nothing.
    const std::set<std::string> chain(result.chainGenes.begin(), result.chainGenes.end());
    for (const auto& link : result.links) {
      if (link.genes.empty() || link.pct < reference.tauChain)
        continue;
      if (!std::all_of(link.genes.begin(), link.genes.end(),
                       [&](const std::string& g) { return chain.contains(g); }))
        continue;
      result.areaLinks.push_back(link);
      // Rescales the percentile so that the threshold is 0 and 1 stays 1: with tauChain at 0.6, a
      // link at 0.8 scores 0.5. This needs a threshold below 1.
      raise(result.areaScores, link.area(),
            (link.pct - reference.tauChain) / (1 - reference.tauChain));
    }
  }
  double highest = 0;
  for (const auto& loop : result.loops) {
    highest = std::max(highest, loop.score);
    if (loop.score >= reference.tauLoop)
      result.areaLoops.push_back(loop);
  }
  std::stable_sort(result.areaLoops.begin(), result.areaLoops.end(),
                   [](const LoopScore& a, const LoopScore& b) { return a.score > b.score; });
  // Loops consist of cycle links, which areaOfEdge assigns to the folate area, so only that area
  // can gain from them. raise keeps the better of the link score and the loop score.
  if (!result.loops.empty() && highest >= reference.tauLoop)
    raise(result.areaScores, std::string(kFolateArea),
          (highest - reference.tauLoop) / (1 - reference.tauLoop));
  return result;
}

PatternResult patternOfVariants(const PatternReference& reference, const PathwayEffects& effects,
                                const std::vector<NutriVariant>& variants) {
  const auto selected = patternVariants(variants, effects);
  PatternResult result = scorePattern(reference, geneActivities(selected, effects));
  std::optional<std::string> area = best(result, reference.shownAreas);
  if (area) {
    // The second run scales each effect's distance from neutral by reference.robust. If it finds
    // another area, or none, the pattern is dropped; the reported numbers still come from the
    // first run.
    const PatternResult shrunk =
        scorePattern(reference, geneActivities(selected, effects, reference.robust));
    if (best(shrunk, reference.shownAreas) != area)
      area.reset();
  }
  const auto shown = [&](const std::string& name) {
    return std::find(reference.shownAreas.begin(), reference.shownAreas.end(), name) !=
           reference.shownAreas.end();
  };
  if (!area) {
    // Only the pattern's own lists are cleared. Links, loops and activities remain, because
    // strongestLoop, focusGenes and areaPeak still read them when there is no pattern.
    result.areaScores.clear();
    result.areaLinks.clear();
    result.areaLoops.clear();
    return result;
  }
  result.area = area;
  // Other shown areas keep their scores and links next to the chosen one; areas the reference
  // doesn't show are removed.
  std::erase_if(result.areaScores, [&](const auto& e) { return !shown(e.first); });
  std::erase_if(result.areaLinks, [&](const LinkScore& link) { return !shown(link.area()); });
  if (*area != kFolateArea)
    result.areaLoops.clear();
  return result;
}

PatternResult patternOf(const PatternReference& reference, const PathwayEffects& effects,
                        const LegacyReport& report) {
  return patternOfVariants(reference, effects, variantsOf(report));
}

}  // namespace ov
