#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cloud/model/aws_date_time.h"
#include "cloud/model/model_identifier.h"
#include "cloud/model/model_schema.h"
#include "platform/json/json_text.h"

namespace ov {

struct EnumOrdinal {
  std::size_t index;
  bool operator==(const EnumOrdinal&) const = default;
};

// One stored value of a schema field; monostate is unset.
using ModelValue = std::variant<std::monostate, std::string, std::int64_t, double, bool,
                                EnumOrdinal, AwsDateTime, std::vector<std::string>>;

class Model;

// The model-type object: names the model and builds a record from JSON.
class ModelType {
 public:
  explicit ModelType(const ModelSchema& schema) : schema_(schema) {}
  virtual ~ModelType() = default;
  const std::string& modelName() const { return schema_.name; }
  const ModelSchema& schema() const { return schema_; }
  virtual std::unique_ptr<Model> fromJson(const json::Json& json) const = 0;

 private:
  const ModelSchema& schema_;
};

template <typename M>
class ModelTypeOf final : public ModelType {
 public:
  ModelTypeOf() : ModelType(M::schema()) {}
  std::unique_ptr<Model> fromJson(const json::Json& json) const override {
    return std::make_unique<M>(M::fromJson(json));
  }
};

// A record stored by the back end; every operation is driven by the model's schema.
class Model {
 public:
  virtual ~Model() = default;

  const ModelSchema& schema() const { return *schema_; }
  virtual const ModelType& getInstanceType() const = 0;

  // Raises the null-field error when a key value is unset.
  ModelIdentifier modelIdentifier() const;
  // "Name {field=value, ...}" over every schema field, time stamps included.
  std::string toString() const;
  // Hashes what equality compares: the declared fields, not the appended time stamps.
  std::size_t hashCode() const;
  bool operator==(const Model& other) const;
  json::Json toJson() const;

  const ModelValue& value(std::string_view fieldName) const;

 protected:
  using Replacement = std::pair<QueryField, ModelValue>;

  Model(const ModelSchema& schema, std::vector<ModelValue> values);

  static std::vector<ModelValue> valuesFromJson(const ModelSchema& schema, const json::Json& json);
  // Values of a record the application creates: unset but for the given ones; a missing
  // built-in `id` becomes a new random UUID.
  static std::vector<ModelValue> valuesOf(const ModelSchema& schema,
                                          std::vector<Replacement> given);
  // Values of a copy: same declared values with the given ones replaced, time stamps unset.
  // Raises the null-field error when a required value is unset.
  std::vector<ModelValue> copiedValues(std::vector<Replacement> replacements) const;

  const std::string& requiredText(QueryField field) const;
  std::optional<std::string> optionalText(QueryField field) const;
  std::int64_t requiredInteger(QueryField field) const;
  std::optional<std::int64_t> optionalInteger(QueryField field) const;
  std::optional<bool> optionalBool(QueryField field) const;
  const AwsDateTime& requiredDateTime(QueryField field) const;
  std::optional<AwsDateTime> optionalDateTime(QueryField field) const;
  std::optional<std::vector<std::string>> optionalTextList(QueryField field) const;
  template <typename E>
  std::optional<E> optionalEnum(QueryField field) const {
    if (auto* ordinal = std::get_if<EnumOrdinal>(&value(field.fieldName))) {
      return static_cast<E>(ordinal->index);
    }
    return std::nullopt;
  }

  static constexpr QueryField kId{"id"};
  static constexpr QueryField kCreatedAt{"createdAt"};
  static constexpr QueryField kUpdatedAt{"updatedAt"};

 private:
  const ModelValue& requiredValue(QueryField field) const;

  const ModelSchema* schema_;
  std::vector<ModelValue> values_;
};

// Converts a typed optional to a stored value.
template <typename T>
ModelValue toModelValue(const std::optional<T>& value) {
  if (!value) {
    return std::monostate{};
  }
  if constexpr (std::is_enum_v<T>) {
    return EnumOrdinal{static_cast<std::size_t>(*value)};
  } else {
    return ModelValue(*value);
  }
}

// Adds a replacement for `field` when `value` is given (copyWith keeps what is not given).
template <typename T>
void replaceIfGiven(std::vector<std::pair<QueryField, ModelValue>>& replacements, QueryField field,
                    const std::optional<T>& value) {
  if (value) {
    replacements.emplace_back(field, toModelValue(value));
  }
}

struct ModelHash {
  std::size_t operator()(const Model& model) const { return model.hashCode(); }
};

}  // namespace ov
