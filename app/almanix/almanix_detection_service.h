#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/almanix/almanix_aliases.h"
#include "app/almanix/almanix_reference.h"
#include "app/almanix/supplement_data.h"
#include "app/almanix/term_matcher.h"
#include "platform/async/task.h"

namespace ov {

// Finds the names and aliases of the supplement reference in free text and looks entries up by
// name, key and goal. One object per process, made by the composition root and handed to every
// view that shows reference-aware text.
//
//   AlmanixReferences refs = co_await detection.detectReferences(text);   // limit 20
//   for (const AlmanixReference& r : *refs) ... text::utf8Offset(text, r.start) ...
class AlmanixDetectionService {
 public:
  static constexpr std::size_t kScanLength = 5000;
  static constexpr std::size_t kCacheSize = 500;
  static constexpr int kDefaultLimit = 20;

  AlmanixDetectionService(SupplementData& data, const assets::AssetBundle& assets);

  // Loads the list and the alias file and builds the term index, once; a failed list load is
  // thrown and tried again by the next call.
  async::Task<void> initialize();
  async::Task<AlmanixReferences> detectReferences(std::string text, int limit = kDefaultLimit);
  async::Task<std::optional<Supplement>> getSupplementByName(std::string name);
  async::Task<std::optional<Supplement>> getSupplementByKey(std::string key);
  async::Task<std::vector<Supplement>> getSupplementsForGoal(std::string goalName);
  async::Task<std::vector<SupplementGoal>> getAllGoals();

  // The same without waiting (the index is built here when missing).
  void initializeNow();
  AlmanixReferences detectNow(std::string_view text, int limit = kDefaultLimit);
  std::optional<Supplement> supplementByName(const std::string& name);
  std::optional<Supplement> supplementByKey(const std::string& key);
  std::vector<Supplement> supplementsForGoal(const std::string& goalName);
  std::vector<SupplementGoal> allGoals();

  // How many texts were scanned (not served from the cache).
  std::size_t scanCount() const { return scans_; }
  std::size_t cachedCount() const { return cache_.size(); }

 private:
  struct Match {
    std::string name;
    std::string key;
  };
  void loadAliases();
  void buildTermIndex();
  void cacheResult(std::string key, AlmanixReferences references);

  SupplementData& data_;
  const assets::AssetBundle& assets_;
  SupplementList supplements_;
  std::optional<AlmanixAliases> aliases_;
  std::optional<std::vector<Match>> index_;  // in the order of the matcher's terms
  std::unique_ptr<TermMatcher> matcher_;
  // Keyed by the bytes of the scanned part of the text and the limit; oldest first.
  std::unordered_map<std::string, AlmanixReferences> cache_;
  std::deque<std::string> cacheOrder_;
  std::size_t scans_ = 0;
};

}  // namespace ov
