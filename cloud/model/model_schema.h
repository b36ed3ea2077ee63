#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// An enumeration of the cloud schema: its name and its value names in declaration order.
struct EnumSchema {
  std::string name;
  std::vector<std::string> values;
};

// Each enumeration type specialises this with `static const EnumSchema& schema();`. The
// enumerators are declared in the schema's order, so a value's position is its ordinal.
template <typename E>
struct EnumTraits;

enum class ModelFieldKind {
  text,
  integer,
  floatingPoint,
  boolean,
  dateTime,
  enumeration,
  collection
};

struct ModelFieldType {
  ModelFieldKind kind;
  // The back end's type name ("ID", "String", "AWSJSON", "Int", ...); for a collection, the
  // element type's name.
  std::string graphqlName;
  const EnumSchema* enumeration = nullptr;

  static ModelFieldType id();
  static ModelFieldType string();
  static ModelFieldType awsJson();  // JSON at the back end, text in the schema
  static ModelFieldType integer();
  static ModelFieldType floatingPoint();
  static ModelFieldType boolean();
  static ModelFieldType dateTime();
  static ModelFieldType enumOf(const EnumSchema& enumeration);
  static ModelFieldType listOfString();
};

// Names a declared field; the schema refers to its fields through these, query predicates too.
struct QueryField {
  std::string_view fieldName;
};

struct ModelField {
  std::string name;
  bool isRequired = false;
  ModelFieldType type;
  bool isArray = false;
  bool isReadOnly = false;  // the appended time stamps only

  static ModelField id();
  static ModelField required(QueryField field, ModelFieldType type);
  static ModelField optional(QueryField field, ModelFieldType type);
};

// The primary index has no name; secondary indexes carry the name and the back end's query field.
struct ModelIndex {
  std::string name;
  std::vector<std::string> fields;
  std::string queryField;

  static ModelIndex primary(std::vector<std::string> fields);
  static ModelIndex secondary(std::string name, std::vector<std::string> fields,
                              std::string queryField);
  bool isPrimary() const { return name.empty(); }
};

enum class AuthStrategy { owner, groups, private_, public_ };
enum class AuthProvider { userPools, apiKey };
enum class ModelOperation { create, update, delete_, read };

std::string_view operationName(ModelOperation operation);

struct AuthRule {
  AuthStrategy strategy;
  std::string identityClaim;  // owner rules only
  std::vector<ModelOperation> operations;

  static AuthRule owner(std::string identityClaim, std::vector<ModelOperation> operations);
  static AuthRule adminGroup(std::vector<ModelOperation> operations);
  static AuthRule privateAccess(std::vector<ModelOperation> operations);
  static AuthRule publicApiKey(std::vector<ModelOperation> operations);

  AuthProvider provider() const;
  static constexpr std::string_view ownerField = "owner";
  static constexpr std::string_view groupClaim = "cognito:groups";
  static constexpr std::string_view adminGroupName = "admins";
};

// Schema of a model or of a custom type (a custom type has no rules and no indexes).
struct ModelSchema {
  std::string name;
  std::string pluralName;
  std::vector<AuthRule> authRules;
  std::vector<ModelIndex> indexes;  // the primary key first
  std::vector<ModelField> fields;

  // A model: appends the read-only `createdAt` and `updatedAt` unless declared.
  static ModelSchema model(std::string name, std::string pluralName, std::vector<AuthRule> rules,
                           std::vector<ModelIndex> indexes, std::vector<ModelField> fields);
  // A custom type: plural name is the name followed by "s".
  static ModelSchema customType(std::string name, std::vector<ModelField> fields);

  bool isModel() const { return !indexes.empty(); }
  const std::vector<std::string>& primaryKey() const { return indexes.front().fields; }
  bool hasCustomPrimaryKey() const;
  std::optional<std::size_t> fieldIndex(std::string_view fieldName) const;
  const ModelField& field(std::string_view fieldName) const;  // throws std::out_of_range
};

}  // namespace ov
