/*
 * Holds a record's key values in key order and renders, hashes and compares them. Equality and
 * hashing look at the values and not at the field names.
 */
#include "cloud/model/model_identifier.h"

#include <functional>

namespace ov {

ModelIdentifier::ModelIdentifier(std::string typeName, std::vector<Key> keys)
    : typeName_(std::move(typeName)), keys_(std::move(keys)) {}

json::Json ModelIdentifier::serializeAsMap() const {
  json::Json map = json::Json::object();
  for (const auto& [field, value] : keys_) {
    map[field] = value;
  }
  return map;
}

std::string ModelIdentifier::toString() const {
  std::string text = typeName_ + "(";
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    text += (i ? ", " : "") + keys_[i].first + ": " + keys_[i].second;
  }
  return text + ")";
}

std::size_t ModelIdentifier::hashCode() const {
  std::size_t hash = 0;
  for (const auto& key : keys_) {
    // XOR ignores order, and two equal values cancel to 0; such collisions are left to operator==
    // to resolve.
    hash ^= std::hash<std::string>{}(key.second);
  }
  return hash;
}

bool ModelIdentifier::operator==(const ModelIdentifier& other) const {
  if (this == &other) {
    return true;
  }
  if (typeName_ != other.typeName_ || keys_.size() != other.keys_.size()) {
    return false;
  }
  // Position matters: ("a", "b") and ("b", "a") hash alike but differ here.
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i].second != other.keys_[i].second) {
      return false;
    }
  }
  return true;
}

}  // namespace ov
