/*
 * Finds supplement terms in text and resolves names, keys and goals against one loaded list.
 * Lookups and detections first go through initializeNow, which loads the list, then the aliases,
 * and last builds the matcher and the index that belongs to it. A detection cuts the text to its
 * first kScanLength UTF-16 units, asks the cache, and on a miss scans the cut text and turns the
 * hits back into byte ranges of the caller's text. The Task methods only wrap the plain ones,
 * which do their work without suspending.
 */
#include "app/almanix/almanix_detection_service.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "platform/assets/asset_bundle.h"
#include "platform/log/log.h"
#include "platform/text/lower_case_map.h"
#include "platform/text/utf16.h"

namespace ov {

namespace {

// The first `count` UTF-16 code units of a UTF-8 text; a malformed sequence is one U+FFFD, as
// text::utf16Offset counts it.
std::u16string utf16Prefix(std::string_view utf8, std::size_t count) {
  std::u16string out;
  // UTF-8 text never has more UTF-16 units than bytes, so its size caps the reserve when count is
  // larger.
  out.reserve(std::min(count, utf8.size()));
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  int32_t i = 0;
  while (i < length && out.size() < count) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    if (c < 0) {
      out.push_back(u'\uFFFD');
    } else if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(U16_LEAD(c)));
      if (out.size() < count)
        out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

// The bytes of a UTF-8 text that hold its first `count` UTF-16 code units (a character that
// would straddle the end is left out, as utf16Prefix keeps only its first unit).
std::size_t prefixBytes(std::string_view utf8, std::size_t count) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  int32_t i = 0;
  std::size_t units = 0;
  while (i < length && units < count) {
    if (s[i] < 0x80) {
      // Eight ASCII bytes at once while they fit: each is one unit.
      if (length - i >= 8 && count - units >= 8) {
        // The mask tests the top bit of all eight bytes; one non-ASCII byte among them makes the
        // loop go on byte by byte until it reaches that character.
        std::uint64_t eight = 0;
        std::memcpy(&eight, s + i, 8);
        if ((eight & 0x8080808080808080ULL) == 0) {
          i += 8;
          units += 8;
          continue;
        }
      }
      ++i;
      ++units;
      continue;
    }
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    // For "a" and an emoji with a count of 2, units goes from 1 to 3 and the result is 5: all four
    // bytes of the emoji are kept although only half its pair fits.
    units += c >= 0x10000 ? 2 : 1;
    if (units > count)
      return static_cast<std::size_t>(i);  // half a pair is scanned: its bytes belong to it
  }
  return static_cast<std::size_t>(i);
}

std::u16string toUtf16(std::string_view utf8) {
  return utf16Prefix(utf8, utf8.size());
}

}  // namespace

// Leaves out the name, as operator== does, so that equal references hash alike.
std::size_t AlmanixReference::hash() const {
  const std::hash<std::string> text;
  const std::hash<std::size_t> number;
  return text(term) ^ text(key) ^ number(start) ^ number(end);
}

std::string AlmanixReference::toString() const {
  return "AlmanixReference(term: " + term + ", key: " + key + ", range: " + std::to_string(start) +
         "-" + std::to_string(end) + ")";
}

AlmanixDetectionService::AlmanixDetectionService(SupplementData& data,
                                                 const assets::AssetBundle& assets)
    : data_(data), assets_(assets) {}

// A set index_ means that everything is ready. If the load throws, index_ stays unset and the next
// call starts again; a list that did load is kept.
void AlmanixDetectionService::initializeNow() {
  if (index_)
    return;
  if (!supplements_)
    supplements_ = data_.load();
  loadAliases();
  buildTermIndex();
}

// A failed read leaves an empty alias set, not an unset one: detection goes on with the plain
// names, the file is not tried again, and the goal methods can dereference aliases_ after
// initializeNow.
void AlmanixDetectionService::loadAliases() {
  if (aliases_)
    return;
  try {
    aliases_ = AlmanixAliases::fromJson(assets_.readJson(kSupplementAliasesAsset));
  } catch (const std::exception& e) {
    log::debugOnly(std::string("Could not read the supplement aliases: ") + e.what());
    aliases_ = AlmanixAliases{};
  }
}

void AlmanixDetectionService::buildTermIndex() {
  std::vector<std::string> terms;
  std::vector<Match> matches;
  std::unordered_map<std::string, std::size_t> at;
  // Keeps terms and matches parallel: a term put again replaces its match in place. The match is
  // taken by value because the alias loop passes an element of matches, which push_back may move.
  auto put = [&](const std::string& term, Match match) {
    if (const auto it = at.find(term); it != at.end()) {
      matches[it->second] = std::move(match);
      return;
    }
    at.emplace(term, terms.size());
    terms.push_back(term);
    matches.push_back(std::move(match));
  };
  if (supplements_) {
    std::vector<std::string> lowerNames;
    lowerNames.reserve(supplements_->size());
    for (const Supplement& s : *supplements_) {
      lowerNames.push_back(text::toLowerCase(s.name));
      put(lowerNames.back(), {s.name, s.key()});
    }
    if (aliases_) {
      for (const auto& [alias, target] : aliases_->aliases) {
        const std::string lowerTarget = text::toLowerCase(target);
        // An exact target is looked up in at, which also holds the aliases put so far, so a target
        // may itself be an earlier alias.
        if (const auto it = at.find(lowerTarget); it != at.end()) {
          put(alias, matches[it->second]);
          continue;
        }
        for (std::size_t i = 0; i < lowerNames.size(); ++i) {
          // Otherwise the first name containing the target decides. If that supplement has no
          // link, the alias gets no entry here and later names are not tried.
          if (lowerNames[i].find(lowerTarget) == std::string::npos)
            continue;
          const Supplement& s = (*supplements_)[i];
          if (!s.link.empty())
            put(alias, {s.name, s.key()});
          break;
        }
      }
    }
  }
  std::vector<std::u16string> wide;
  wide.reserve(terms.size());
  for (const std::string& term : terms)
    wide.push_back(toUtf16(term));
  // Built before index_ is set, so a set index_ implies a matcher. Hit::term is a position in
  // terms and therefore in index_.
  matcher_ = std::make_unique<TermMatcher>(std::move(wide));
  index_ = std::move(matches);
}

AlmanixReferences AlmanixDetectionService::detectNow(std::string_view text, int limit) {
  initializeNow();
  if (text.empty() || index_->empty())
    return std::make_shared<const std::vector<AlmanixReference>>();
  std::string key(text.substr(0, prefixBytes(text, kScanLength)));
  // The separator keeps text and limit apart: without it "iron 1" with limit 5 and "iron " with
  // limit 15 would share the key "iron 15".
  key.push_back('\0');
  key += std::to_string(limit);
  if (const auto it = cache_.find(key); it != cache_.end())
    return it->second;
  const std::u16string scanned = utf16Prefix(text, kScanLength);

  ++scans_;
  auto found = std::make_shared<std::vector<AlmanixReference>>();
  // A negative limit is passed as 0; cast directly it would become a huge count.
  const std::vector<TermMatcher::Hit> hits =
      matcher_->scan(scanned, limit > 0 ? static_cast<std::size_t>(limit) : 0);
  found->reserve(hits.size());
  for (const TermMatcher::Hit& hit : hits) {
    // Hits count UTF-16 units, substr counts bytes: in "é iron" the hit starts at unit 2 but at
    // byte 3.
    const std::size_t from = text::utf8Offset(text, hit.start);
    const std::size_t to = text::utf8Offset(text, hit.end);
    const Match& match = (*index_)[hit.term];
    found->push_back(
        {std::string(text.substr(from, to - from)), match.key, match.name, hit.start, hit.end});
  }
  AlmanixReferences result = std::move(found);
  cacheResult(std::move(key), result);
  return result;
}

void AlmanixDetectionService::cacheResult(std::string key, AlmanixReferences references) {
  // A full cache drops a quarter, 125 entries, in order of insertion; a cache hit does not renew
  // an entry. Callers that still hold an evicted list keep it alive through their shared pointer.
  if (cache_.size() >= kCacheSize) {
    for (std::size_t i = 0; i < kCacheSize / 4 && !cacheOrder_.empty(); ++i) {
      cache_.erase(cacheOrder_.front());
      cacheOrder_.pop_front();
    }
  }
  if (cache_.emplace(key, std::move(references)).second)
    cacheOrder_.push_back(std::move(key));
}

// Tries aliases, then exact names, then the first name that contains the text, ignoring the case
// of the name asked for.
std::optional<Supplement> AlmanixDetectionService::supplementByName(const std::string& name) {
  initializeNow();
  if (!supplements_)
    return std::nullopt;
  const std::string lower = text::toLowerCase(name);
  if (aliases_) {
    for (const auto& [alias, target] : aliases_->aliases) {
      if (alias != lower)
        continue;
      const std::string lowerTarget = text::toLowerCase(target);
      for (const Supplement& s : *supplements_) {
        if (text::toLowerCase(s.name) == lowerTarget)
          return s;
      }
      // A known alias whose target is not in the list ends the search with an empty Supplement,
      // not nullopt; supplementsForGoal filters it out by its empty name.
      return Supplement{};
    }
  }
  for (const Supplement& s : *supplements_) {
    if (text::toLowerCase(s.name) == lower)
      return s;
  }
  for (const Supplement& s : *supplements_) {
    if (text::toLowerCase(s.name).find(lower) != std::string::npos)
      return s;
  }
  return std::nullopt;
}

std::optional<Supplement> AlmanixDetectionService::supplementByKey(const std::string& key) {
  initializeNow();
  const std::string lower = text::toLowerCase(key);
  for (const Supplement& s : *supplements_) {
    if (text::toLowerCase(s.key()) == lower)
      return s;
  }
  return std::nullopt;
}

std::vector<Supplement> AlmanixDetectionService::supplementsForGoal(const std::string& goalName) {
  initializeNow();
  std::vector<Supplement> found;
  // Goal names must match exactly, case included, and the first such goal decides. Its order is
  // kept, and names that resolve to nothing are dropped.
  for (const SupplementGoal& goal : aliases_->goals) {
    if (goal.name != goalName)
      continue;
    for (const std::string& name : goal.supplements) {
      std::optional<Supplement> s = supplementByName(name);
      if (s && !s->name.empty())
        found.push_back(std::move(*s));
    }
    break;
  }
  return found;
}

std::vector<SupplementGoal> AlmanixDetectionService::allGoals() {
  initializeNow();
  std::vector<SupplementGoal> goals = aliases_->goals;
  std::stable_sort(goals.begin(), goals.end(),
                   [](const SupplementGoal& a, const SupplementGoal& b) {
                     // UTF-16 order differs from byte order above U+FFFF: U+1F33F starts with
                     // 0xD83C and sorts before U+FB01, while its UTF-8 bytes sort after.
                     return toUtf16(a.name) < toUtf16(b.name);
                   });
  return goals;
}

async::Task<void> AlmanixDetectionService::initialize() {
  initializeNow();
  co_return;
}

// The text is taken by value so that the coroutine frame owns the bytes detectNow views.
async::Task<AlmanixReferences> AlmanixDetectionService::detectReferences(std::string text,
                                                                         int limit) {
  co_return detectNow(text, limit);
}

async::Task<std::optional<Supplement>> AlmanixDetectionService::getSupplementByName(
    std::string name) {
  co_return supplementByName(name);
}

async::Task<std::optional<Supplement>> AlmanixDetectionService::getSupplementByKey(
    std::string key) {
  co_return supplementByKey(key);
}

async::Task<std::vector<Supplement>> AlmanixDetectionService::getSupplementsForGoal(
    std::string goalName) {
  co_return supplementsForGoal(goalName);
}

async::Task<std::vector<SupplementGoal>> AlmanixDetectionService::getAllGoals() {
  co_return allGoals();
}

}  // namespace ov
