#pragma once

#include "cloud/model/model_schema.h"

namespace ov {

// A push-messaging device registration; declared, never read or written on this platform.
class DeviceToken {
 public:
  static constexpr QueryField USERID{"userId"};
  static constexpr QueryField DEVICEID{"deviceId"};
  static constexpr QueryField FCMTOKEN{"fcmToken"};
  static constexpr QueryField PLATFORM{"platform"};
  static constexpr QueryField APPVERSION{"appVersion"};
  static constexpr QueryField LASTUSED{"lastUsed"};
  static constexpr QueryField ISACTIVE{"isActive"};

  static const ModelSchema& schema();
};

const EnumSchema& deviceTokenPlatformSchema();

}  // namespace ov
