#include "app/models/app_config.h"

namespace ov {

const ModelSchema& AppConfig::schema() {
  using enum ModelOperation;
  static const ModelSchema schema = ModelSchema::model(
      "AppConfig", "AppConfigs", {AuthRule::publicApiKey({create, update, delete_, read})},
      {ModelIndex::primary({"id"})},
      {
          ModelField::id(),
          ModelField::required(PLATFORM, ModelFieldType::string()),
          ModelField::required(MINVERSION, ModelFieldType::string()),
          ModelField::optional(MINBUILDNUMBER, ModelFieldType::integer()),
          ModelField::required(FORCEUPDATE, ModelFieldType::boolean()),
          ModelField::optional(MESSAGE, ModelFieldType::string()),
          ModelField::optional(STOREURL, ModelFieldType::string()),
      });
  return schema;
}

}  // namespace ov
