#pragma once

#include <utility>
#include <vector>

#include "cloud/model/model_schema.h"

namespace ov {

// A registry of cloud schemas, as the configuration document lists them: every model and every
// custom type, each list in alphabetical order of the type name.
class ModelProvider {
 public:
  ModelProvider(std::vector<const ModelSchema*> modelSchemas,
                std::vector<const ModelSchema*> customTypeSchemas)
      : modelSchemas_(std::move(modelSchemas)), customTypeSchemas_(std::move(customTypeSchemas)) {}

  const std::vector<const ModelSchema*>& modelSchemas() const { return modelSchemas_; }
  const std::vector<const ModelSchema*>& customTypeSchemas() const { return customTypeSchemas_; }

 private:
  std::vector<const ModelSchema*> modelSchemas_;
  std::vector<const ModelSchema*> customTypeSchemas_;
};

}  // namespace ov
