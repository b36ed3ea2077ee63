#pragma once

#include <exception>
#include <memory>

#include "app/pathway_patterns/pattern_reference.h"
#include "platform/assets/asset_bundle.h"
#include "platform/async/task.h"

namespace ov {

// The process's pattern reference, read from the shipped asset on first use. The first outcome is
// kept: every later call gets the same reference, or the same failure (a broken asset does not
// mend itself while the program runs).
class PatternReferenceLoader {
 public:
  static constexpr const char* kAsset = "assets/data/pathway_reference.json";

  explicit PatternReferenceLoader(const assets::AssetBundle& bundle) : bundle_(bundle) {}

  async::Task<std::shared_ptr<const PatternReference>> loadPatternReference();
  bool attempted() const { return attempted_; }

 private:
  void load();

  const assets::AssetBundle& bundle_;
  bool attempted_ = false;
  std::shared_ptr<const PatternReference> reference_;
  std::exception_ptr error_;
};

}  // namespace ov
