/*
 * Builds the descriptions of models, fields, indexes and access rules that drive the generic
 * record code. Small factories fill in the field types, fields, indexes and rules, and
 * ModelSchema::model or customType assembles them. A model must list its primary index first and
 * gains time stamp fields where it declares none. Afterwards fieldIndex translates a name into the
 * position under which Model also stores that field's value, so the field order must stay fixed
 * once records exist.
 */
#include "cloud/model/model_schema.h"

#include <stdexcept>

namespace ov {

namespace {

constexpr std::string_view kCreatedAt = "createdAt";
constexpr std::string_view kUpdatedAt = "updatedAt";

// Leaves isRequired false, so copying a record whose stamps are unset raises no null-field error.
ModelField readOnlyTimeStamp(std::string_view name) {
  ModelField field;
  field.name = std::string(name);
  field.type = ModelFieldType::dateTime();
  field.isReadOnly = true;
  return field;
}

ModelField declared(QueryField queryField, ModelFieldType type, bool isRequired) {
  ModelField field;
  field.name = std::string(queryField.fieldName);
  field.isRequired = isRequired;
  // Derived from the kind, so the array flag and the type cannot disagree for fields built here.
  field.isArray = type.kind == ModelFieldKind::collection;
  field.type = std::move(type);
  return field;
}

}  // namespace

ModelFieldType ModelFieldType::id() {
  return {ModelFieldKind::text, "ID"};
}
ModelFieldType ModelFieldType::string() {
  return {ModelFieldKind::text, "String"};
}
ModelFieldType ModelFieldType::awsJson() {
  return {ModelFieldKind::text, "AWSJSON"};
}
ModelFieldType ModelFieldType::integer() {
  return {ModelFieldKind::integer, "Int"};
}
ModelFieldType ModelFieldType::floatingPoint() {
  return {ModelFieldKind::floatingPoint, "Float"};
}
ModelFieldType ModelFieldType::boolean() {
  return {ModelFieldKind::boolean, "Boolean"};
}
ModelFieldType ModelFieldType::dateTime() {
  return {ModelFieldKind::dateTime, "AWSDateTime"};
}
ModelFieldType ModelFieldType::enumOf(const EnumSchema& enumeration) {
  // Keeps a pointer to the enumeration, which must therefore outlive every schema that uses this
  // type.
  return {ModelFieldKind::enumeration, enumeration.name, &enumeration};
}
ModelFieldType ModelFieldType::listOfString() {
  return {ModelFieldKind::collection, "String"};
}

ModelField ModelField::id() {
  return declared(QueryField{"id"}, ModelFieldType::id(), true);
}
ModelField ModelField::required(QueryField field, ModelFieldType type) {
  return declared(field, std::move(type), true);
}
ModelField ModelField::optional(QueryField field, ModelFieldType type) {
  return declared(field, std::move(type), false);
}

ModelIndex ModelIndex::primary(std::vector<std::string> fields) {
  // The empty name is what isPrimary() tests, so a secondary index needs a non-empty name.
  return ModelIndex{{}, std::move(fields), {}};
}
ModelIndex ModelIndex::secondary(std::string name, std::vector<std::string> fields,
                                 std::string queryField) {
  return ModelIndex{std::move(name), std::move(fields), std::move(queryField)};
}

std::string_view operationName(ModelOperation operation) {
  switch (operation) {
    case ModelOperation::create:
      return "create";
    case ModelOperation::update:
      return "update";
    case ModelOperation::delete_:
      return "delete";
    case ModelOperation::read:
      return "read";
  }
  // Reached only for a value outside the enumerators; the result is then an empty view.
  return {};
}

AuthRule AuthRule::owner(std::string identityClaim, std::vector<ModelOperation> operations) {
  return {AuthStrategy::owner, std::move(identityClaim), std::move(operations)};
}
AuthRule AuthRule::adminGroup(std::vector<ModelOperation> operations) {
  return {AuthStrategy::groups, {}, std::move(operations)};
}
AuthRule AuthRule::privateAccess(std::vector<ModelOperation> operations) {
  return {AuthStrategy::private_, {}, std::move(operations)};
}
AuthRule AuthRule::publicApiKey(std::vector<ModelOperation> operations) {
  return {AuthStrategy::public_, {}, std::move(operations)};
}

AuthProvider AuthRule::provider() const {
  // Only the public strategy uses the API key; owner, group and private rules all resolve to user
  // pools.
  return strategy == AuthStrategy::public_ ? AuthProvider::apiKey : AuthProvider::userPools;
}

ModelSchema ModelSchema::model(std::string name, std::string pluralName,
                               std::vector<AuthRule> rules, std::vector<ModelIndex> indexes,
                               std::vector<ModelField> fields) {
  // primaryKey() reads the front index without a check, so this order has to hold from the start.
  // The test precedes the moves below because its message still needs the name.
  if (indexes.empty() || !indexes.front().isPrimary()) {
    throw std::logic_error(name + ": the primary key must come first");
  }
  ModelSchema schema{std::move(name), std::move(pluralName), std::move(rules), std::move(indexes),
                     std::move(fields)};
  // Stamps go at the end, leaving declared fields at their positions: three declared fields
  // without stamps put `createdAt` at index 3 and `updatedAt` at 4. A stamp the model declares
  // itself is kept as it is and is not made read-only.
  for (auto stamp : {kCreatedAt, kUpdatedAt}) {
    if (!schema.fieldIndex(stamp)) {
      schema.fields.push_back(readOnlyTimeStamp(stamp));
    }
  }
  return schema;
}

ModelSchema ModelSchema::customType(std::string name, std::vector<ModelField> fields) {
  // Built before the return statement, which moves the name away.
  std::string plural = name + "s";
  return ModelSchema{std::move(name), std::move(plural), {}, {}, std::move(fields)};
}

bool ModelSchema::hasCustomPrimaryKey() const {
  // The size test comes first so that front() is never called on an empty field list. {"id"} gives
  // false, while {"id", "createdAt"} gives true.
  return !(primaryKey().size() == 1 && primaryKey().front() == "id");
}

std::optional<std::size_t> ModelSchema::fieldIndex(std::string_view fieldName) const {
  // If two fields share a name, the first one is found.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == fieldName) {
      return i;
    }
  }
  return std::nullopt;
}

const ModelField& ModelSchema::field(std::string_view fieldName) const {
  auto index = fieldIndex(fieldName);
  if (!index) {
    throw std::out_of_range(name + " has no field " + std::string(fieldName));
  }
  return fields[*index];
}

}  // namespace ov
