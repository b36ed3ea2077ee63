#include "app/models/wgs_upload.h"

namespace ov {

const ModelSchema& WgsUpload::schema() {
  using enum ModelOperation;
  static const ModelSchema schema = ModelSchema::model(
      "WgsUpload", "WgsUploads", {AuthRule::owner("sub", {read}), AuthRule::adminGroup({read})},
      {ModelIndex::primary({"custID"}),
       ModelIndex::secondary("byOwner", {"owner", "createdAt"}, "wgsUploadsByOwner"),
       ModelIndex::secondary("byStatus", {"status", "createdAt"},
                             "listWgsUploadByStatusAndCreatedAt")},
      {
          ModelField::required(CUSTID, ModelFieldType::string()),
          ModelField::required(OWNER, ModelFieldType::string()),
          ModelField::required(EMAIL, ModelFieldType::string()),
          ModelField::required(FILENAME, ModelFieldType::string()),
          ModelField::required(FORMAT, ModelFieldType::string()),
          ModelField::required(S3KEY, ModelFieldType::string()),
          ModelField::required(UPLOADID, ModelFieldType::string()),
          ModelField::required(SIZEBYTES, ModelFieldType::floatingPoint()),
          ModelField::required(PARTSIZE, ModelFieldType::floatingPoint()),
          ModelField::required(TOTALPARTS, ModelFieldType::integer()),
          ModelField::required(STATUS, ModelFieldType::string()),
          ModelField::optional(UPLOADEDAT, ModelFieldType::dateTime()),
          ModelField::optional(REGISTEREDAT, ModelFieldType::dateTime()),
          ModelField::optional(CREATEDAT, ModelFieldType::dateTime()),
      });
  return schema;
}

}  // namespace ov
