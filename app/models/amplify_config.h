#pragma once

#include <string_view>

namespace ov {

// The cloud configuration document (JSON text), generated at build time from the model schemas
// and the deployment file. Start-up hands it whole to the cloud client's configure step.
extern const std::string_view amplifyConfig;

}  // namespace ov
