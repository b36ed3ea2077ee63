/*
 * Holds TermMatcher::scan to hand-written cases and to naiveScan, a slow reference for the same
 * walk. The fixed cases run through both, which ties the reference itself to known answers. The
 * random test then compares the two on ten thousand generated texts whose alphabet stresses case
 * folding, word boundaries and surrogate pairs. In this walk longer terms go first, a match that
 * overlaps an earlier hit is dropped, and the hits come back in text order.
 */
#include "app/almanix/term_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

namespace ov {
namespace {

using Hit = TermMatcher::Hit;

// The walk as a case-insensitive, non-Unicode ECMAScript regular expression \bTERM\b runs it,
// one term after the other, written the slow and obvious way.
std::vector<Hit> naiveScan(const std::vector<std::u16string>& terms, std::u16string_view text,
                           std::size_t limit) {
  std::vector<std::size_t> order(terms.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorting indices keeps Hit pointing into the caller's list, and the stable sort lets terms of
  // equal length keep their given order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return terms[a].size() > terms[b].size(); });
  // The index is signed because matchAt asks for position -1 at the start of the text. Positions
  // outside the text count as non-word, as \b treats them.
  auto word = [&](std::ptrdiff_t i) {
    return i >= 0 && i < static_cast<std::ptrdiff_t>(text.size()) && isAsciiWordUnit(text[i]);
  };
  auto matchAt = [&](const std::u16string& term, std::size_t p) {
    const auto at = static_cast<std::ptrdiff_t>(p);
    const auto end = static_cast<std::ptrdiff_t>(p + term.size());
    // A boundary needs a word unit on exactly one side. In "(b) x(b) x(b)y" the term "(b)"
    // therefore matches only at 10, where x stands before the bracket and y after it.
    if (word(at - 1) == word(at))
      return false;
    for (std::size_t k = 0; k < term.size(); ++k) {
      if (ecmaCanonicalize(text[p + k]) != ecmaCanonicalize(term[k]))
        return false;
    }
    return word(end - 1) != word(end);
  };
  std::vector<Hit> hits;
  for (std::size_t t : order) {
    // The limit is spent on the longest terms first: "zinc zinc oxide" with limit 1 gives "zinc
    // oxide" at 5, not the earlier "zinc" at 0.
    if (hits.size() >= limit)
      break;
    const std::u16string& term = terms[t];
    // Terms under three units are never searched, which is why "ab d3" has no hits although both
    // are terms.
    if (term.size() < 3 || term.size() > text.size())
      continue;
    std::size_t pos = 0;
    while (pos + term.size() <= text.size()) {
      std::size_t p = pos;
      while (p + term.size() <= text.size() && !matchAt(term, p))
        ++p;
      if (p + term.size() > text.size())
        break;
      if (hits.size() >= limit)
        break;
      // The walk moves past the match before the overlap check, so a dropped match uses up its
      // text too.
      pos = p + term.size();
      // Ranges are half open, so two hits that only touch do not overlap.
      const bool overlaps = std::any_of(hits.begin(), hits.end(), [&](const Hit& h) {
        return p < h.end && h.start < p + term.size();
      });
      if (!overlaps)
        hits.push_back({p, p + term.size(), t});
    }
  }
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.start < b.start; });
  return hits;
}

TEST(TermMatcherTest, EcmaCaseFoldingPerCodeUnit) {
  EXPECT_EQ(ecmaCanonicalize(u'a'), u'A');
  EXPECT_EQ(ecmaCanonicalize(u'é'), u'É');
  EXPECT_EQ(ecmaCanonicalize(u'ß'), u'ß') << "upper case is two units";
  EXPECT_EQ(ecmaCanonicalize(u'ſ'), u'ſ') << "would become ASCII S";
  EXPECT_EQ(ecmaCanonicalize(u'ı'), u'ı') << "would become ASCII I";
  // The micro sign and the Greek mu are different units with the same upper case, so they match
  // each other.
  EXPECT_EQ(ecmaCanonicalize(u'µ'), ecmaCanonicalize(u'μ'));
  EXPECT_EQ(ecmaCanonicalize(u'\xD83D'), u'\xD83D');
}

TEST(TermMatcherTest, WalkCases) {
  // The last number of an expected hit is the index in this list, whatever order the terms are
  // tried in.
  const std::vector<std::u16string> terms = {u"zinc", u"zinc oxide", u"(b)", u"ab", u"d3"};
  const TermMatcher matcher(terms);
  const struct {
    std::u16string text;
    std::size_t limit;
    std::vector<Hit> hits;
  } cases[] = {
      {u"Zinc and ZINC", 20, {{0, 4, 0}, {9, 13, 0}}},
      {u"zinc oxide", 20, {{0, 10, 1}}},
      {u"zincs zinc_ xzinc", 20, {}},
      {u"(b) x(b) x(b)y", 20, {{10, 13, 2}}},
      {u"ab d3", 20, {}},
      {u"zinc zinc oxide", 1, {{5, 15, 1}}},
      {u"zinc", 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matcher.scan(c.text, c.limit), c.hits) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(naiveScan(terms, c.text, c.limit), c.hits);
  }
}

TEST(TermMatcherTest, AgreesWithTheNaiveWalkOnRandomTexts) {
  // A fixed seed and plain remainders, rather than a library distribution, give the same texts on
  // each run and platform.
  std::mt19937 random(20261214);
  const std::vector<std::u16string> pieces = {u"a", u"B", u"é", u"É", u"ß", u"_", u"(", u")", u"[",
                                              u"]", u" ", u" ", u"-", u"1", u"😀", u"ſ", u"s", u"S",
                                              u"µ", u"μ", u"k", u"K", u"ı", u"i", u"."};
  auto randomText = [&](std::size_t pieceCount) {
    std::u16string text;
    for (std::size_t i = 0; i < pieceCount; ++i)
      text += pieces[random() % pieces.size()];
    return text;
  };
  std::vector<std::u16string> terms;
  std::set<std::u16string> seen;
  // The set keeps the 80 terms distinct. With one to five pieces each, some fall below the
  // three-unit minimum and exercise that rule too.
  while (terms.size() < 80) {
    std::u16string term = randomText(1 + random() % 5);
    if (seen.insert(term).second)
      terms.push_back(term);
  }
  const TermMatcher matcher(terms);
  for (int round = 0; round < 10000; ++round) {
    // Texts made of terms in changed capitals and random glue, so that matches are frequent.
    std::u16string text;
    const std::size_t parts = random() % 12;
    for (std::size_t i = 0; i < parts; ++i) {
      std::u16string term = terms[random() % terms.size()];
      // About half the inserted terms have some units folded, which must not stop them from
      // matching.
      if (random() % 2) {
        for (char16_t& u : term)
          u = random() % 2 ? ecmaCanonicalize(u) : u;
      }
      text += term;
      text += randomText(random() % 3);
    }
    // Limits run from 0 to 9, so both cut-off and complete scans occur.
    const std::size_t limit = random() % 10;
    ASSERT_EQ(matcher.scan(text, limit), naiveScan(terms, text, limit))
        << "round " << round << " limit " << limit;
  }
}

}  // namespace
}  // namespace ov
