#pragma once

#include <stdexcept>

#include "platform/json/json_text.h"

namespace ov::cloud_config {

class DeploymentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The cloud configuration document for one deployment: `auth`, `data` (with the schema
// description), `storage`, `version` and `custom`. Throws DeploymentError naming a missing value.
json::Json configDocument(const json::Json& deployment);

}  // namespace ov::cloud_config
