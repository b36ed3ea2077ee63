#include "app/models/response_types.h"

namespace ov {

const ModelSchema& WrapDekResponse::schema() {
  static const ModelSchema schema = ModelSchema::customType(
      "WrapDekResponse", {
                             ModelField::required({"encryptedDEK"}, ModelFieldType::string()),
                             ModelField::required({"kmsKeyId"}, ModelFieldType::string()),
                         });
  return schema;
}

const ModelSchema& UnwrapDekResponse::schema() {
  static const ModelSchema schema = ModelSchema::customType(
      "UnwrapDekResponse", {
                               ModelField::required({"plainDEK"}, ModelFieldType::string()),
                           });
  return schema;
}

const ModelSchema& GroupMemberResponse::schema() {
  static const ModelSchema schema = ModelSchema::customType(
      "GroupMemberResponse", {
                                 ModelField::required({"groupId"}, ModelFieldType::string()),
                                 ModelField::required({"userId"}, ModelFieldType::string()),
                                 ModelField::required({"owner"}, ModelFieldType::string()),
                                 ModelField::required({"joinedAt"}, ModelFieldType::string()),
                                 ModelField::required({"role"}, ModelFieldType::string()),
                                 ModelField::optional({"isOnline"}, ModelFieldType::boolean()),
                                 ModelField::optional({"isTyping"}, ModelFieldType::boolean()),
                             });
  return schema;
}

const ModelSchema& LeaveGroupResponse::schema() {
  static const ModelSchema schema = ModelSchema::customType(
      "LeaveGroupResponse", {
                                ModelField::required({"success"}, ModelFieldType::boolean()),
                                ModelField::optional({"message"}, ModelFieldType::string()),
                            });
  return schema;
}

const ModelSchema& GetPublicProfilesResponse::schema() {
  static const ModelSchema schema =
      ModelSchema::customType("GetPublicProfilesResponse",
                              {
                                  ModelField::required({"profiles"}, ModelFieldType::awsJson()),
                                  ModelField::optional({"matchCount"}, ModelFieldType::integer()),
                              });
  return schema;
}

const ModelSchema& RegisterDeviceTokenResponse::schema() {
  static const ModelSchema schema =
      ModelSchema::customType("RegisterDeviceTokenResponse",
                              {
                                  ModelField::required({"id"}, ModelFieldType::string()),
                                  ModelField::required({"userId"}, ModelFieldType::string()),
                                  ModelField::required({"deviceId"}, ModelFieldType::string()),
                                  ModelField::required({"fcmToken"}, ModelFieldType::string()),
                                  ModelField::optional({"platform"}, ModelFieldType::string()),
                                  ModelField::optional({"isActive"}, ModelFieldType::boolean()),
                              });
  return schema;
}

const ModelSchema& SendMessageResponse::schema() {
  static const ModelSchema schema = ModelSchema::customType(
      "SendMessageResponse",
      {
          ModelField::required({"id"}, ModelFieldType::string()),
          ModelField::required({"groupId"}, ModelFieldType::string()),
          ModelField::required({"userId"}, ModelFieldType::string()),
          ModelField::required({"owner"}, ModelFieldType::string()),
          ModelField::required({"content"}, ModelFieldType::string()),
          ModelField::required({"createdAt"}, ModelFieldType::string()),
          ModelField::optional({"parentMessageId"}, ModelFieldType::string()),
          ModelField::optional({"replyCount"}, ModelFieldType::integer()),
          ModelField::optional({"depth"}, ModelFieldType::integer()),
          ModelField::optional({"mentionedUserIds"}, ModelFieldType::awsJson()),
      });
  return schema;
}

const ModelSchema& CreateForumPostResponse::schema() {
  static const ModelSchema schema = ModelSchema::customType(
      "CreateForumPostResponse", {
                                     ModelField::required({"id"}, ModelFieldType::string()),
                                     ModelField::required({"categoryId"}, ModelFieldType::string()),
                                     ModelField::required({"title"}, ModelFieldType::string()),
                                     ModelField::required({"content"}, ModelFieldType::string()),
                                     ModelField::required({"authorId"}, ModelFieldType::string()),
                                     ModelField::required({"createdAt"}, ModelFieldType::string()),
                                 });
  return schema;
}

const ModelSchema& CreateForumCommentResponse::schema() {
  static const ModelSchema schema =
      ModelSchema::customType("CreateForumCommentResponse",
                              {
                                  ModelField::required({"id"}, ModelFieldType::string()),
                                  ModelField::required({"postId"}, ModelFieldType::string()),
                                  ModelField::required({"content"}, ModelFieldType::string()),
                                  ModelField::required({"authorId"}, ModelFieldType::string()),
                                  ModelField::optional({"depth"}, ModelFieldType::integer()),
                                  ModelField::required({"createdAt"}, ModelFieldType::string()),
                              });
  return schema;
}

const ModelSchema& CreateReportRequestResponse::schema() {
  static const ModelSchema schema = ModelSchema::customType(
      "CreateReportRequestResponse",
      {
          ModelField::required({"report_custID"}, ModelFieldType::string()),
          ModelField::required({"reportType"}, ModelFieldType::string()),
          ModelField::required({"custID"}, ModelFieldType::string()),
          ModelField::required({"status"}, ModelFieldType::string()),
          ModelField::required({"request_createdAt"}, ModelFieldType::string()),
      });
  return schema;
}

const ModelSchema& WgsUploadResponse::schema() {
  static const ModelSchema schema = ModelSchema::customType(
      "WgsUploadResponse", {
                               ModelField::required({"custID"}, ModelFieldType::string()),
                               ModelField::required({"status"}, ModelFieldType::string()),
                               ModelField::optional({"uploadId"}, ModelFieldType::string()),
                               ModelField::optional({"partSize"}, ModelFieldType::floatingPoint()),
                               ModelField::optional({"totalParts"}, ModelFieldType::integer()),
                               ModelField::optional({"urls"}, ModelFieldType::awsJson()),
                               ModelField::optional({"parts"}, ModelFieldType::awsJson()),
                           });
  return schema;
}

const ModelSchema& GetReportRequestResponse::schema() {
  static const ModelSchema schema = ModelSchema::customType(
      "GetReportRequestResponse",
      {
          ModelField::required({"found"}, ModelFieldType::boolean()),
          ModelField::optional({"reportRequest"}, ModelFieldType::awsJson()),
      });
  return schema;
}

}  // namespace ov
