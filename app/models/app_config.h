#pragma once

#include "cloud/model/model_schema.h"

namespace ov {

// Remote configuration rows, read with the public API key; readers use the answer's JSON.
class AppConfig {
 public:
  static constexpr QueryField PLATFORM{"platform"};
  static constexpr QueryField MINVERSION{"minVersion"};
  static constexpr QueryField MINBUILDNUMBER{"minBuildNumber"};
  static constexpr QueryField FORCEUPDATE{"forceUpdate"};
  static constexpr QueryField MESSAGE{"message"};
  static constexpr QueryField STOREURL{"storeUrl"};

  static const ModelSchema& schema();
};

}  // namespace ov
