#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/json_text.h"

namespace ov {

// The primary key values of one model record, in key order.
class ModelIdentifier {
 public:
  using Key = std::pair<std::string, std::string>;  // field name, value

  ModelIdentifier(std::string typeName, std::vector<Key> keys);

  const std::string& typeName() const { return typeName_; }
  const std::vector<Key>& keys() const { return keys_; }

  json::Json serializeAsMap() const;
  std::string toString() const;
  std::size_t hashCode() const;
  bool operator==(const ModelIdentifier& other) const;

 private:
  std::string typeName_;
  std::vector<Key> keys_;
};

struct ModelIdentifierHash {
  std::size_t operator()(const ModelIdentifier& identifier) const { return identifier.hashCode(); }
};

}  // namespace ov
