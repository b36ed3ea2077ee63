/*
 * Turns the back end's JSON into a list of variant effects and a list of pair weights, and answers
 * look-ups by key in both. The build checks and copies each entry first and sorts last, making one
 * index of positions per list, so that the lists keep the order in which they were read. Look-ups
 * run a binary search through those indexes and return a pointer into the object, or null for an
 * unknown key. Such a pointer is good only as long as the object it came from.
 */
#include "app/pathway_patterns/pathway_effects.h"

#include <algorithm>
#include <numeric>

namespace ov {
namespace {

template <class Entries>
std::vector<std::size_t> sortedIndex(const Entries& entries) {
  // Holds positions, not entries: for the keys b, a, c the result is 1, 0, 2.
  std::vector<std::size_t> index(entries.size());
  std::iota(index.begin(), index.end(), 0);
  // Stable: with a key sent twice, the first stored entry wins the look-up.
  std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) {
    return entries[a].first < entries[b].first;
  });
  return index;
}

template <class Entries>
const typename Entries::value_type::second_type* lookUp(const Entries& entries,
                                                        const std::vector<std::size_t>& index,
                                                        const std::string& key) {
  // The search stops at the first key that is not smaller than the wanted one. That can be a
  // larger key or the end, so equality is tested afterwards.
  auto it = std::lower_bound(index.begin(), index.end(), key,
                             [&](std::size_t i, const auto& k) { return entries[i].first < k; });
  if (it == index.end() || entries[*it].first != key)
    return nullptr;
  return &entries[*it].second;
}

}  // namespace

PathwayEffects PathwayEffects::fromJson(std::string version, const json::Json& effects,
                                        const json::Json& pairs) {
  if (!effects.is_object())
    throw json::TypeError("pathway effects: effects is not an object");
  if (!pairs.is_object())
    throw json::TypeError("pathway effects: pairs is not an object");
  PathwayEffects result;
  result.version_ = std::move(version);
  for (const auto& [rsid, value] : effects.items()) {
    if (!value.is_object())
      throw json::TypeError("pathway effects: the effect of " + rsid + " is not an object");
    // The factor is required, while a missing gene or group becomes the text "null".
    const auto a = value.find("a");
    if (a == value.end() || !a->is_number())
      throw json::TypeError("pathway effects: the factor of " + rsid + " is not a number");
    const auto gene = value.find("gene");
    const auto group = value.find("group");
    result.effects_.emplace_back(
        rsid,
        PathwayEffect{gene == value.end() ? "null" : json::textOf(*gene),
                      group == value.end() ? "null" : json::textOf(*group), a->get<double>()});
  }
  for (const auto& [key, value] : pairs.items()) {
    if (!value.is_number())
      throw json::TypeError("pathway effects: the pair weight of " + key + " is not a number");
    result.pairs_.emplace_back(key, value.get<double>());
  }
  // Built after the last entry is added, since an index covers just the entries present when it is
  // made.
  result.effectIndex_ = sortedIndex(result.effects_);
  result.pairIndex_ = sortedIndex(result.pairs_);
  return result;
}

const PathwayEffect* PathwayEffects::effect(const std::string& rsid) const {
  return lookUp(effects_, effectIndex_, rsid);
}

const double* PathwayEffects::pair(const std::string& key) const {
  return lookUp(pairs_, pairIndex_, key);
}

}  // namespace ov
