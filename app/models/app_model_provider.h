#pragma once

#include "cloud/model/model_provider.h"

namespace ov {

// The application's record types: the schemas the cloud configuration document is generated from.
// Built once; the schemas it points to are constants.
const ModelProvider& appModelProvider();

}  // namespace ov
