/*
 * Stores a record as one variant per schema field, in schema order, and lets the schema drive
 * reading, writing, comparing and copying. JSON enters through valuesFromJson and readField, which
 * pick the variant alternative from the field's kind; writeValue turns it back for toJson,
 * toString and hashCode. Records built by the application start from valuesOf, and copies from
 * copiedValues. The constructor checks the resulting vector against the schema's field count, and
 * the typed getters then look values up by name. An unset required value can be stored; the
 * null-field error comes only when a required getter, the identifier or a copy needs it.
 */
#include "cloud/model/model.h"

#include <functional>
#include <stdexcept>

#include "cloud/model/model_errors.h"
#include "cloud/model/text_list_field.h"
#include "platform/crypto/random.h"
#include "platform/json/json_getters.h"
#include "platform/json/type_error.h"

namespace ov {

namespace {

using json::Json;

// With the primary key {"id"} this holds for the `id` field, which is then read as a mandatory
// string. With a key such as {"owner", "id"} the same field goes through the switch on its kind
// like the others.
bool isBuiltInId(const ModelSchema& schema, const ModelField& field) {
  return field.name == "id" && !schema.hasCustomPrimaryKey();
}

ModelValue readField(const ModelSchema& schema, const ModelField& field, const Json& json) {
  const std::string& key = field.name;
  if (isBuiltInId(schema, field)) {
    return json::getString(json, key);
  }
  // Maps an empty optional to monostate, so a missing value, even of a required field, does not
  // stop the record from being read.
  auto orUnset = [](auto&& optional) -> ModelValue {
    return optional ? ModelValue(std::move(*optional)) : ModelValue();
  };
  switch (field.type.kind) {
    case ModelFieldKind::text:
      return orUnset(json::optString(json, key));
    case ModelFieldKind::integer:
      return orUnset(json::optInt(json, key));
    case ModelFieldKind::floatingPoint:
      return orUnset(json::optDouble(json, key));
    case ModelFieldKind::boolean:
      return orUnset(json::optBool(json, key));
    case ModelFieldKind::collection:
      return orUnset(optTextList(json, key));
    case ModelFieldKind::dateTime: {
      auto text = json::optString(json, key);
      // Malformed text makes parse throw DateTimeFormatError, which ends the reading of the whole
      // record, unlike an unknown enumeration name below.
      return text ? ModelValue(AwsDateTime::parse(*text)) : ModelValue();
    }
    case ModelFieldKind::enumeration: {
      auto value = json.find(key);
      if (value != json.end() && value->is_string()) {
        const auto& names = field.type.enumeration->values;
        // The position of the name becomes the ordinal: with values {"public", "private"},
        // "private" is stored as EnumOrdinal{1}. An absent key or a value that is not a string
        // leaves the field unset.
        for (std::size_t i = 0; i < names.size(); ++i) {
          if (names[i] == value->get_ref<const std::string&>()) {
            return EnumOrdinal{i};
          }
        }
      }
      return {};  // an unknown name is not an error
    }
  }
  return {};
}

Json writeValue(const ModelField& field, const ModelValue& value) {
  return std::visit(
      [&field](const auto& v) -> Json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          // An unset value is written as an explicit null, so toJson keeps a key for every schema
          // field.
          return nullptr;
        } else if constexpr (std::is_same_v<V, EnumOrdinal>) {
          // at() throws std::out_of_range for an ordinal beyond the declared names.
          return field.type.enumeration->values.at(v.index);
        } else if constexpr (std::is_same_v<V, AwsDateTime>) {
          return v.format();
        } else {
          return v;
        }
      },
      value);
}

}  // namespace

Model::Model(const ModelSchema& schema, std::vector<ModelValue> values)
    : schema_(&schema), values_(std::move(values)) {
  // The other methods use one index for both schema_->fields and values_, so the two must have the
  // same length and order.
  if (values_.size() != schema.fields.size()) {
    throw std::logic_error(schema.name + ": one value per field expected");
  }
}

std::vector<ModelValue> Model::valuesFromJson(const ModelSchema& schema, const Json& json) {
  if (!json.is_object()) {
    throw json::TypeError(schema.name + ": expected an object, got " + json.type_name());
  }
  std::vector<ModelValue> values;
  values.reserve(schema.fields.size());
  // Walking the schema rather than the JSON puts the values in field order and ignores keys the
  // schema does not name.
  for (const ModelField& field : schema.fields) {
    values.push_back(readField(schema, field, json));
  }
  return values;
}

std::vector<ModelValue> Model::valuesOf(const ModelSchema& schema, std::vector<Replacement> given) {
  std::vector<ModelValue> values(schema.fields.size());
  for (auto& [field, value] : given) {
    // An unknown field name throws std::bad_optional_access; if a field is given twice, the last
    // value wins.
    values[schema.fieldIndex(field.fieldName).value()] = std::move(value);
  }
  if (!schema.hasCustomPrimaryKey()) {
    auto& id = values[schema.fieldIndex("id").value()];
    // An `id` passed explicitly as unset is also filled here.
    if (std::holds_alternative<std::monostate>(id)) {
      id = crypto::uuidV4();
    }
  }
  return values;
}

std::vector<ModelValue> Model::copiedValues(std::vector<Replacement> replacements) const {
  std::vector<ModelValue> values(values_.size());
  // Tracked separately because a replacement may itself be monostate; looking at the value alone
  // could not tell "set to unset" from "not given".
  std::vector<bool> replaced(values_.size());
  for (auto& [field, value] : replacements) {
    auto index = schema_->fieldIndex(field.fieldName).value();
    values[index] = std::move(value);
    replaced[index] = true;
  }
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const ModelField& field = schema_->fields[i];
    // Skipping replaced fields before the required check lets a copy supply a required value that
    // the source record lacks.
    if (field.isReadOnly || replaced[i]) {
      continue;
    }
    // Kept values go through the required-field getters, as the generated copy does.
    if (field.isRequired && std::holds_alternative<std::monostate>(values_[i])) {
      throw ModelCodeGenError::nullField(schema_->name, field.name);
    }
    values[i] = values_[i];
  }
  return values;
}

const ModelValue& Model::value(std::string_view fieldName) const {
  auto index = schema_->fieldIndex(fieldName);
  if (!index) {
    throw std::out_of_range(schema_->name + " has no field " + std::string(fieldName));
  }
  return values_[*index];
}

const ModelValue& Model::requiredValue(QueryField field) const {
  const ModelValue& stored = value(field.fieldName);
  if (std::holds_alternative<std::monostate>(stored)) {
    throw ModelCodeGenError::nullField(schema_->name, std::string(field.fieldName));
  }
  return stored;
}

ModelIdentifier Model::modelIdentifier() const {
  std::vector<ModelIdentifier::Key> keys;
  for (const std::string& name : schema_->primaryKey()) {
    // Follows the order of the primary key, which ModelIdentifier's equality relies on. A key
    // value that is not text throws std::bad_variant_access.
    keys.emplace_back(name, std::get<std::string>(requiredValue(QueryField{name})));
  }
  return ModelIdentifier(schema_->name + "ModelIdentifier", std::move(keys));
}

std::string Model::toString() const {
  std::string text = schema_->name + " {";
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const ModelField& field = schema_->fields[i];
    text += (i ? ", " : "") + field.name + "=" + json::textOf(writeValue(field, values_[i]));
  }
  return text + "}";
}

std::size_t Model::hashCode() const {
  std::string declared = schema_->name;
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const ModelField& field = schema_->fields[i];
    if (!field.isReadOnly) {
      // The control character separates one field's text from the next, and the field name ties
      // each value to its place.
      declared += '\x1f' + field.name + '=' + json::textOf(writeValue(field, values_[i]));
    }
  }
  return std::hash<std::string>{}(declared);
}

bool Model::operator==(const Model& other) const {
  if (this == &other) {
    return true;
  }
  // Compares schema addresses, not contents, so both records must refer to the same schema object.
  // That also gives both value vectors the same length for the loop below.
  if (schema_ != other.schema_) {
    return false;
  }
  for (std::size_t i = 0; i < values_.size(); ++i) {
    // Read-only time stamps are passed over, so a copy, whose stamps are unset, can still equal
    // its source.
    if (!schema_->fields[i].isReadOnly && !(values_[i] == other.values_[i])) {
      return false;
    }
  }
  return true;
}

Json Model::toJson() const {
  Json json = Json::object();
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const ModelField& field = schema_->fields[i];
    json[field.name] = writeValue(field, values_[i]);
  }
  return json;
}

const std::string& Model::requiredText(QueryField field) const {
  // The reference points into values_, so it must not outlive the record. A field of another kind
  // throws std::bad_variant_access.
  return std::get<std::string>(requiredValue(field));
}

std::optional<std::string> Model::optionalText(QueryField field) const {
  // get_if yields null for an unset value and for one of another kind, so both come back as
  // nullopt; an unknown field name still throws from value().
  if (auto* text = std::get_if<std::string>(&value(field.fieldName))) {
    return *text;
  }
  return std::nullopt;
}

std::int64_t Model::requiredInteger(QueryField field) const {
  return std::get<std::int64_t>(requiredValue(field));
}

std::optional<std::int64_t> Model::optionalInteger(QueryField field) const {
  if (auto* number = std::get_if<std::int64_t>(&value(field.fieldName))) {
    return *number;
  }
  return std::nullopt;
}

std::optional<bool> Model::optionalBool(QueryField field) const {
  if (auto* flag = std::get_if<bool>(&value(field.fieldName))) {
    return *flag;
  }
  return std::nullopt;
}

const AwsDateTime& Model::requiredDateTime(QueryField field) const {
  return std::get<AwsDateTime>(requiredValue(field));
}

std::optional<AwsDateTime> Model::optionalDateTime(QueryField field) const {
  if (auto* time = std::get_if<AwsDateTime>(&value(field.fieldName))) {
    return *time;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> Model::optionalTextList(QueryField field) const {
  if (auto* list = std::get_if<std::vector<std::string>>(&value(field.fieldName))) {
    return *list;
  }
  return std::nullopt;
}

}  // namespace ov
