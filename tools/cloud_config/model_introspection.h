#pragma once

#include "platform/json/json_text.h"

namespace ov::cloud_config {

// The description of the back end's schema that the configuration document carries, built from
// the model registry's schema tables plus the custom operations of the API.
json::Json modelIntrospection();

}  // namespace ov::cloud_config
