#pragma once

#include <memory>

#include "app/genome_explorer/genome_reference.h"
#include "platform/assets/asset_bundle.h"
#include "platform/async/shared_task.h"
#include "platform/async/task.h"

namespace ov {

// The process's one GenomeReference: built on first use from the assets, off the loop, and kept
// once built. Callers that come while it is being built share that build; a failed build is
// passed to them and the next call starts afresh.
class GenomeReferenceLoader {
 public:
  explicit GenomeReferenceLoader(assets::AssetBundle bundle);

  async::Task<std::shared_ptr<const GenomeReference>> load();
  bool loaded() const { return reference_ != nullptr; }

 private:
  async::Task<std::shared_ptr<const GenomeReference>> build();

  assets::AssetBundle bundle_;
  std::shared_ptr<const GenomeReference> reference_;
  async::SharedTask<std::shared_ptr<const GenomeReference>> building_{[this] { return build(); }};
};

}  // namespace ov
