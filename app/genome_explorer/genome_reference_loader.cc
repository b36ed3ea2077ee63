/*
 * Parses the genome reference in a background job at the first request, lets overlapping requests
 * await that one build, and answers later ones from the kept pointer.
 */
#include "app/genome_explorer/genome_reference_loader.h"

#include "platform/desktop/background_job.h"

namespace ov {

GenomeReferenceLoader::GenomeReferenceLoader(assets::AssetBundle bundle)
    : bundle_(std::move(bundle)) {}

async::Task<std::shared_ptr<const GenomeReference>> GenomeReferenceLoader::load() {
  if (reference_ != nullptr)
    co_return reference_;
  auto joining = building_.get();
  co_return co_await joining;
}

async::Task<std::shared_ptr<const GenomeReference>> GenomeReferenceLoader::build() {
  auto built = std::make_shared<std::shared_ptr<const GenomeReference>>();
  // The job copies the bundle and co-owns the result slot, so it does not touch this loader's
  // members.
  auto parsing = desktop::runInBackground([bundle = bundle_, built] {
    *built = std::make_shared<const GenomeReference>(GenomeReference::fromAssets(bundle));
  });
  co_await parsing;
  reference_ = *built;
  co_return reference_;
}

}  // namespace ov
