#include "app/models/device_token.h"

namespace ov {

const EnumSchema& deviceTokenPlatformSchema() {
  static const EnumSchema schema{"DeviceTokenPlatform", {"android", "ios", "web"}};
  return schema;
}

const ModelSchema& DeviceToken::schema() {
  using enum ModelOperation;
  static const ModelSchema schema = ModelSchema::model(
      "DeviceToken", "DeviceTokens",
      {AuthRule::owner("sub", {read, delete_}), AuthRule::adminGroup({read, delete_})},
      {ModelIndex::primary({"id"}),
       ModelIndex::secondary("deviceTokensByUserIdAndLastUsed", {"userId", "lastUsed"},
                             "deviceTokensByUser"),
       ModelIndex::secondary("deviceTokensByFcmToken", {"fcmToken"}, "deviceTokenByFcmToken")},
      {
          ModelField::id(),
          ModelField::required(USERID, ModelFieldType::string()),
          ModelField::required(DEVICEID, ModelFieldType::string()),
          ModelField::required(FCMTOKEN, ModelFieldType::string()),
          ModelField::optional(PLATFORM, ModelFieldType::enumOf(deviceTokenPlatformSchema())),
          ModelField::optional(APPVERSION, ModelFieldType::string()),
          ModelField::optional(LASTUSED, ModelFieldType::dateTime()),
          ModelField::optional(ISACTIVE, ModelFieldType::boolean()),
      });
  return schema;
}

}  // namespace ov
