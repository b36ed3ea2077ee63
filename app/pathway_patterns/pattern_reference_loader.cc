#include "app/pathway_patterns/pattern_reference_loader.h"

#include "platform/json/json.h"

namespace ov {

void PatternReferenceLoader::load() {
  attempted_ = true;
  try {
    const json::Json object = json::Json::parse(bundle_.readText(kAsset));
    if (!object.is_object())
      throw json::TypeError("pathway reference: not an object");
    reference_ = std::make_shared<const PatternReference>(PatternReference::fromJson(object));
  } catch (...) {
    error_ = std::current_exception();
  }
}

async::Task<std::shared_ptr<const PatternReference>>
PatternReferenceLoader::loadPatternReference() {
  // Read on the loop: the asset is small, and a synchronous first read means there is never a
  // second load in flight.
  if (!attempted_)
    load();
  if (error_)
    std::rethrow_exception(error_);
  co_return reference_;
}

}  // namespace ov
