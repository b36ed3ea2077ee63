#pragma once

#include <vector>

#include "app/models/model_schema.h"

namespace ov {

// The registry of the cloud schemas that the GraphQL client reads when it is configured: every
// model and every custom type, each list in alphabetical order of the type name.
class ModelProvider {
 public:
  static const ModelProvider& instance();

  const std::vector<const ModelSchema*>& modelSchemas() const { return modelSchemas_; }
  const std::vector<const ModelSchema*>& customTypeSchemas() const { return customTypeSchemas_; }

 private:
  ModelProvider();

  std::vector<const ModelSchema*> modelSchemas_;
  std::vector<const ModelSchema*> customTypeSchemas_;
};

}  // namespace ov
