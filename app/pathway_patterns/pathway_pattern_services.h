#pragma once

#include "app/pathway_patterns/pathway_effects_service.h"
#include "app/pathway_patterns/pattern_reference_loader.h"

namespace ov {

// The process's pattern reference and genomes' effects, owned by the composition root and handed
// to the nutrition view and its PDF.
struct PathwayPatternServices {
  PathwayPatternServices(const assets::AssetBundle& assets, PathwayEffectsService::Query query,
                         PathwayEffectsService::AuthSource auth)
      : reference(assets), effects(std::move(query), auth) {}

  PatternReferenceLoader reference;
  PathwayEffectsService effects;
};

}  // namespace ov
