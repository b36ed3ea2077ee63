#pragma once

#include "cloud/model/model_schema.h"

namespace ov {

// A whole-genome file upload; read-only for its owner, changed by the `wgsUpload` operation.
class WgsUpload {
 public:
  static constexpr QueryField CUSTID{"custID"};
  static constexpr QueryField OWNER{"owner"};
  static constexpr QueryField EMAIL{"email"};
  static constexpr QueryField FILENAME{"fileName"};
  static constexpr QueryField FORMAT{"format"};
  static constexpr QueryField S3KEY{"s3Key"};
  static constexpr QueryField UPLOADID{"uploadId"};
  static constexpr QueryField SIZEBYTES{"sizeBytes"};
  static constexpr QueryField PARTSIZE{"partSize"};
  static constexpr QueryField TOTALPARTS{"totalParts"};
  static constexpr QueryField STATUS{"status"};
  static constexpr QueryField UPLOADEDAT{"uploadedAt"};
  static constexpr QueryField REGISTEREDAT{"registeredAt"};
  static constexpr QueryField CREATEDAT{"createdAt"};

  static const ModelSchema& schema();
};

}  // namespace ov
