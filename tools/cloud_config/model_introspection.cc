#include "tools/cloud_config/model_introspection.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "app/models/app_model_provider.h"

namespace ov::cloud_config {

namespace {

using json::Json;

// Order of the document's `models`; the registry itself is alphabetical.
const std::vector<std::string> kModelOrder = {
    "Account",
    "AccountDetails",
    "ReportRequest",
    "AppConfig",
    "ChatGroup",
    "GroupMember",
    "Message",
    "ModerationEvent",
    "ChatUserProfile",
    "DeviceToken",
    "NotificationPreference",
    "ForumCategory",
    "ForumPost",
    "ForumComment",
    "ForumVote",
    "WgsUpload",
};

// Order of `nonModels`; the last one has no schema in the application.
const std::vector<std::string> kCustomTypeOrder = {
    "WrapDekResponse",
    "UnwrapDekResponse",
    "UserModerationEventsResponse",
    "GroupMemberResponse",
    "LeaveGroupResponse",
    "GetPublicProfilesResponse",
    "RegisterDeviceTokenResponse",
    "SendMessageResponse",
    "CreateForumPostResponse",
    "CreateForumCommentResponse",
    "CreateReportRequestResponse",
    "WgsUploadResponse",
    "GetReportRequestResponse",
    "GetReportFileUrlsResponse",
};

// The answer of getReportFileUrlsSecure, read by the report file service as raw JSON.
const ModelSchema& reportFileUrlsSchema() {
  static const ModelSchema schema =
      ModelSchema::customType("GetReportFileUrlsResponse",
                              {
                                  ModelField::required({"expiresIn"}, ModelFieldType::integer()),
                                  ModelField::required({"files"}, ModelFieldType::awsJson()),
                              });
  return schema;
}

struct Argument {
  std::string name;
  std::string type;
  bool isRequired = false;
  bool isArray = false;
  bool isArrayNullable = true;
};

struct Operation {
  std::string name;
  std::string answerType;
  std::vector<Argument> arguments;
};

Argument required(std::string name, std::string type) {
  return {std::move(name), std::move(type), true};
}
Argument optional(std::string name, std::string type) {
  return {std::move(name), std::move(type)};
}
Argument list(std::string name, std::string type, bool isArrayNullable = true) {
  return {std::move(name), std::move(type), false, true, isArrayNullable};
}

const std::vector<Operation> kQueries = {
    {"getUserModerationEvents",
     "UserModerationEventsResponse",
     {optional("limit", "Int"), optional("nextToken", "String")}},
    {"getPublicProfiles",
     "GetPublicProfilesResponse",
     {required("mode", "String"), optional("userId", "String"), list("userIds", "String"),
      optional("username", "String"), optional("emailPrefix", "String")}},
    {"getReportRequestSecure",
     "GetReportRequestResponse",
     {required("mode", "String"), optional("report_custID", "String"), optional("custID", "String"),
      optional("reportType", "String")}},
    {"getReportFileUrlsSecure",
     "GetReportFileUrlsResponse",
     {required("custID", "String"), list("keys", "String", false),
      optional("checkExists", "Boolean")}},
};

const std::vector<Operation> kMutations = {
    {"wrapDek", "WrapDekResponse", {required("plainDEK", "String"), required("groupId", "String")}},
    {"unwrapDek",
     "UnwrapDekResponse",
     {required("encryptedDEK", "String"), required("groupId", "String"),
      required("userId", "String")}},
    {"joinGroup",
     "GroupMemberResponse",
     {required("groupId", "String"), optional("inviteCode", "String")}},
    {"leaveGroup", "LeaveGroupResponse", {required("groupId", "String")}},
    {"updateMemberPresence",
     "GroupMemberResponse",
     {required("groupId", "ID"), optional("isOnline", "Boolean"), optional("isTyping", "Boolean"),
      optional("lastReadMessageId", "ID"), optional("lastReadAt", "AWSDateTime")}},
    {"registerDeviceToken",
     "RegisterDeviceTokenResponse",
     {required("deviceId", "String"), required("fcmToken", "String"),
      optional("platform", "String"), optional("appVersion", "String")}},
    {"sendMessage",
     "SendMessageResponse",
     {required("groupId", "ID"), required("content", "String"),
      required("createdAt", "AWSDateTime"), optional("parentMessageId", "ID"),
      optional("depth", "Int"), list("mentionedUserIds", "String")}},
    {"submitForumPost",
     "CreateForumPostResponse",
     {required("categoryId", "ID"), required("title", "String"), required("content", "String"),
      list("tags", "String"), optional("isPinned", "Boolean")}},
    {"submitForumComment",
     "CreateForumCommentResponse",
     {required("postId", "ID"), required("content", "String"), optional("parentCommentId", "ID"),
      optional("depth", "Int")}},
    {"createReportRequestSecure",
     "CreateReportRequestResponse",
     {required("reportType", "String"), required("custID", "String"),
      optional("report_custID", "String")}},
    {"wgsUpload",
     "WgsUploadResponse",
     {required("action", "String"), optional("custID", "String"), optional("fileName", "String"),
      optional("sizeBytes", "Float"), optional("format", "String"), list("partNumbers", "Int"),
      optional("parts", "AWSJSON")}},
};

const ModelSchema& find(const std::vector<const ModelSchema*>& schemas, const std::string& name) {
  for (const ModelSchema* schema : schemas) {
    if (schema->name == name) {
      return *schema;
    }
  }
  throw std::logic_error("no schema named " + name);
}

Json fieldEntry(const ModelField& field, bool model) {
  Json entry = {
      {"name", field.name},
      {"isArray", field.isArray},
      {"type", field.type.enumeration ? Json{{"enum", field.type.enumeration->name}}
                                      : Json(field.type.graphqlName)},
      {"isRequired", field.isRequired},
      {"attributes", Json::array()},
  };
  if (model && field.isReadOnly) {
    entry["isReadOnly"] = true;
  }
  if (field.isArray) {
    entry["isArrayNullable"] = true;
  }
  return entry;
}

Json fieldsOf(const ModelSchema& schema, bool model) {
  Json fields = Json::object();
  for (const ModelField& field : schema.fields) {
    fields[field.name] = fieldEntry(field, model);
  }
  return fields;
}

Json ruleEntry(const AuthRule& rule) {
  Json operations = Json::array();
  for (ModelOperation operation : rule.operations) {
    operations.push_back(operationName(operation));
  }
  switch (rule.strategy) {
    case AuthStrategy::owner:
      return {{"provider", "userPools"},
              {"ownerField", AuthRule::ownerField},
              {"allow", "owner"},
              {"identityClaim", rule.identityClaim},
              {"operations", operations}};
    case AuthStrategy::private_:
      return {{"allow", "private"}, {"operations", operations}};
    case AuthStrategy::groups:
      return {{"groupClaim", AuthRule::groupClaim},
              {"provider", "userPools"},
              {"allow", "groups"},
              {"groups", Json::array({AuthRule::adminGroupName})},
              {"operations", operations}};
    case AuthStrategy::public_:
      return {{"allow", "public"}, {"provider", "apiKey"}, {"operations", operations}};
  }
  throw std::logic_error("unknown authorisation strategy");
}

Json modelEntry(const ModelSchema& schema) {
  Json attributes = Json::array();
  attributes.push_back({{"type", "model"}, {"properties", Json::object()}});
  for (const ModelIndex& index : schema.indexes) {
    Json properties = index.isPrimary() ? Json{{"fields", index.fields}}
                                        : Json{{"name", index.name},
                                               {"queryField", index.queryField},
                                               {"fields", index.fields}};
    attributes.push_back({{"type", "key"}, {"properties", properties}});
  }
  Json rules = Json::array();
  for (const AuthRule& rule : schema.authRules) {
    rules.push_back(ruleEntry(rule));
  }
  attributes.push_back({{"type", "auth"}, {"properties", {{"rules", rules}}}});

  const auto& key = schema.primaryKey();
  return {
      {"name", schema.name},
      {"fields", fieldsOf(schema, true)},
      {"syncable", true},
      {"pluralName", schema.pluralName},
      {"attributes", attributes},
      {"primaryKeyInfo",
       {{"isCustomPrimaryKey", schema.hasCustomPrimaryKey()},
        {"primaryKeyFieldName", key.front()},
        {"sortKeyFieldNames", std::vector<std::string>(key.begin() + 1, key.end())}}},
  };
}

Json operationsOf(const std::vector<Operation>& operations) {
  Json entries = Json::object();
  for (const Operation& operation : operations) {
    Json arguments = Json::object();
    for (const Argument& argument : operation.arguments) {
      Json entry = {{"name", argument.name},
                    {"isArray", argument.isArray},
                    {"type", argument.type},
                    {"isRequired", argument.isRequired}};
      if (argument.isArray) {
        entry["isArrayNullable"] = argument.isArrayNullable;
      }
      arguments[argument.name] = entry;
    }
    entries[operation.name] = {{"name", operation.name},
                               {"isArray", false},
                               {"type", {{"nonModel", operation.answerType}}},
                               {"isRequired", false},
                               {"arguments", arguments}};
  }
  return entries;
}

}  // namespace

Json modelIntrospection() {
  const ModelProvider& registry = appModelProvider();
  if (registry.modelSchemas().size() != kModelOrder.size()) {
    throw std::logic_error("the document's model order does not list every registry model");
  }
  Json models = Json::object();
  Json enums = Json::object();
  for (const std::string& name : kModelOrder) {
    const ModelSchema& schema = find(registry.modelSchemas(), name);
    models[name] = modelEntry(schema);
    for (const ModelField& field : schema.fields) {
      if (const EnumSchema* enumeration = field.type.enumeration) {
        enums[enumeration->name] = {{"name", enumeration->name}, {"values", enumeration->values}};
      }
    }
  }

  std::vector<const ModelSchema*> customTypes = registry.customTypeSchemas();
  customTypes.push_back(&reportFileUrlsSchema());
  if (customTypes.size() != kCustomTypeOrder.size()) {
    throw std::logic_error("the document's custom-type order does not list every custom type");
  }
  Json nonModels = Json::object();
  for (const std::string& name : kCustomTypeOrder) {
    nonModels[name] = {{"name", name}, {"fields", fieldsOf(find(customTypes, name), false)}};
  }

  return {
      {"version", 1},
      {"models", models},
      {"enums", enums},
      {"nonModels", nonModels},
      {"queries", operationsOf(kQueries)},
      {"mutations", operationsOf(kMutations)},
  };
}

}  // namespace ov::cloud_config
