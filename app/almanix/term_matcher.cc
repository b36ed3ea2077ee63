/*
 * Builds an Aho-Corasick automaton over case-folded terms and scans texts with it. The constructor
 * ranks the terms, grows a trie and then links each node to its longest suffix that is also in the
 * trie. scan() works in two stages: one pass over the text collects the candidates that have word
 * boundaries, and a walk in rank order then accepts those that do not overlap. Terms and text must
 * be folded through the same table, one unit to one unit, because hit positions are computed from
 * term lengths.
 */
#include "app/almanix/term_matcher.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <numeric>
#include <set>

namespace ov {

namespace {

// Each entry starts as the unit itself and is replaced only by a permitted single-unit upper case.
// U+00E9 becomes U+00C9; U+00DF stays, since its upper case is the two units "SS"; U+017F stays,
// since it would become the ASCII "S". Surrogates are skipped because half a pair has no case of
// its own.
std::unique_ptr<std::array<char16_t, 65536>> makeCanonicalTable() {
  auto table = std::make_unique<std::array<char16_t, 65536>>();
  for (std::uint32_t u = 0; u < 65536; ++u) {
    const auto unit = static_cast<char16_t>(u);
    (*table)[u] = unit;
    if (U16_IS_SURROGATE(unit))
      continue;
    UChar in[1] = {static_cast<UChar>(unit)};
    UChar out[4];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_strToUpper(out, 4, in, 1, "", &status);
    if (U_FAILURE(status) || length != 1)
      continue;
    const auto upper = static_cast<char16_t>(out[0]);
    if (u >= 128 && upper < 128)
      continue;
    (*table)[u] = upper;
  }
  return table;
}

const std::array<char16_t, 65536>& canonicalTable() {
  static const std::unique_ptr<std::array<char16_t, 65536>> table = makeCanonicalTable();
  return *table;
}

// Packs an edge into one number, with the node above the low 16 bits and the unit in them. The
// constructor unpacks keys by the same layout when it groups edges by parent.
std::uint64_t edgeKey(std::int32_t node, char16_t unit) {
  return (static_cast<std::uint64_t>(node) << 16) | unit;
}

}  // namespace

char16_t ecmaCanonicalize(char16_t unit) {
  return canonicalTable()[unit];
}

bool isAsciiWordUnit(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
         (unit >= u'0' && unit <= u'9') || unit == u'_';
}

TermMatcher::TermMatcher(std::vector<std::u16string> terms, std::size_t minLength)
    : terms_(std::move(terms)) {
  const auto& canon = canonicalTable();
  std::vector<std::size_t> order(terms_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // order lists term indexes by walk position and rank_ is its inverse. Lengths 3, 5, 5 give order
  // 1, 2, 0 and ranks 2, 0, 1; the stable sort keeps the two equal lengths as given.
  std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
    return terms_[a].size() > terms_[b].size();
  });
  rank_.assign(terms_.size(), 0);
  for (std::size_t i = 0; i < order.size(); ++i)
    rank_[order[i]] = i;

  // Node 0 is the root. It also stands for "nothing matched so far" as a fail target.
  nodes_.push_back({});
  for (std::size_t t = 0; t < terms_.size(); ++t) {
    if (terms_[t].size() < minLength)
      continue;
    std::int32_t node = 0;
    for (char16_t unit : terms_[t]) {
      const std::uint64_t key = edgeKey(node, canon[unit]);
      auto it = edges_.find(key);
      if (it == edges_.end()) {
        nodes_.push_back({});
        it = edges_.emplace(key, static_cast<std::int32_t>(nodes_.size() - 1)).first;
      }
      node = it->second;
    }
    // Two terms that fold to the same units are found at the same places; the index keeps both.
    if (nodes_[node].output < 0 || rank_[t] < rank_[nodes_[node].output])
      nodes_[node].output = static_cast<std::int32_t>(t);
  }

  // Breadth-first fail links over the trie's edges, grouped by parent.
  std::vector<std::vector<std::pair<char16_t, std::int32_t>>> children(nodes_.size());
  for (const auto& [key, target] : edges_)
    children[key >> 16].push_back({static_cast<char16_t>(key & 0xFFFF), target});
  std::deque<std::int32_t> queue;
  for (const auto& [unit, target] : children[0]) {
    nodes_[target].fail = 0;
    queue.push_back(target);
  }
  while (!queue.empty()) {
    const std::int32_t node = queue.front();
    queue.pop_front();
    const std::int32_t fail = nodes_[node].fail;
    // The fail node is nearer the root, so breadth-first order has already settled its own
    // nextOutput. The chain can therefore be shortened here to skip nodes at which no term ends.
    nodes_[node].nextOutput =
        nodes_[fail].output >= 0 ? fail : (fail == 0 ? -1 : nodes_[fail].nextOutput);
    for (const auto& [unit, target] : children[node]) {
      // Looks for the longest proper suffix that can be extended by unit. With the terms "abcd"
      // and "bce", the node for "abc" fails to the one for "bc", so the text "abce" still reaches
      // "bce" without stepping back.
      std::int32_t f = fail;
      std::int32_t next = child(f, unit);
      while (next < 0 && f != 0) {
        f = nodes_[f].fail;
        next = child(f, unit);
      }
      nodes_[target].fail = (next >= 0 && next != target) ? next : 0;
      queue.push_back(target);
    }
  }
}

std::int32_t TermMatcher::child(std::int32_t node, char16_t unit) const {
  const auto it = edges_.find(edgeKey(node, unit));
  return it == edges_.end() ? -1 : it->second;
}

std::vector<TermMatcher::Hit> TermMatcher::scan(std::u16string_view text, std::size_t limit) const {
  std::vector<Hit> hits;
  if (limit == 0 || text.empty() || nodes_.size() <= 1)
    return hits;
  const auto& canon = canonicalTable();
  auto wordAt = [&](std::size_t i) { return i < text.size() && isAsciiWordUnit(text[i]); };

  // Every occurrence with its boundaries satisfied, by term.
  std::vector<Hit> candidates;
  std::int32_t node = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = canon[text[i]];
    std::int32_t next = child(node, unit);
    while (next < 0 && node != 0) {
      node = nodes_[node].fail;
      next = child(node, unit);
    }
    node = next < 0 ? 0 : next;
    // Walks the terms that end at this unit, longest first: the node's own, then those that are
    // suffixes of it. A text position can thus yield several candidates, which the later walk
    // decides between.
    for (std::int32_t out = nodes_[node].output >= 0 ? node : nodes_[node].nextOutput; out >= 0;
         out = nodes_[out].nextOutput) {
      const auto term = static_cast<std::size_t>(nodes_[out].output);
      const std::size_t end = i + 1;
      const std::size_t start = end - terms_[term].size();
      // A boundary means that exactly one of the two neighbouring units is a word unit, and the
      // outside of the text counts as none. "iron" is refused in "irons". A term that ends in "+"
      // is accepted only when a word unit follows it, just as \b would have it.
      const bool before = start > 0 && wordAt(start - 1);
      const bool after = wordAt(end);
      if (before != wordAt(start) && after != wordAt(end - 1))
        candidates.push_back({start, end, term});
    }
  }
  if (candidates.empty())
    return hits;
  std::stable_sort(candidates.begin(), candidates.end(), [this](const Hit& a, const Hit& b) {
    if (rank_[a.term] != rank_[b.term])
      return rank_[a.term] < rank_[b.term];
    return a.start < b.start;
  });

  std::set<std::pair<std::size_t, std::size_t>> accepted;  // (start, end)
  auto overlaps = [&](const Hit& h) {
    // Accepted ranges never overlap each other, so only the last one that starts before h.end can
    // reach into h. With (5, 9) accepted, a hit (8, 12) finds it as the predecessor, and 9 > 8
    // makes it an overlap. A range that starts at h.end itself merely touches and is no overlap.
    auto it = accepted.lower_bound({h.end, 0});
    if (it != accepted.begin()) {
      --it;
      if (it->second > h.start)
        return true;
    }
    return false;
  };
  std::size_t i = 0;
  while (i < candidates.size()) {
    // The limit is spent in walk order, so it is the lower-ranked terms that lose out, not the
    // mentions furthest along in the text.
    if (hits.size() >= limit)
      break;
    const std::size_t term = candidates[i].term;
    std::size_t resumeAt = 0;
    for (; i < candidates.size() && candidates[i].term == term; ++i) {
      const Hit& h = candidates[i];
      if (h.start < resumeAt)
        continue;
      if (hits.size() >= limit)
        continue;
      // Moved on before the overlap test, so a rejected match still uses up its text. For "a b a"
      // in "a b a b a" the candidates start at 0 and 4; the second is passed over even when the
      // first was refused.
      resumeAt = h.end;
      if (overlaps(h))
        continue;
      accepted.insert({h.start, h.end});
      hits.push_back(h);
    }
  }
  // Hits were gathered term by term. Since they do not overlap, the start alone gives a definite
  // order.
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.start < b.start; });
  return hits;
}

}  // namespace ov
