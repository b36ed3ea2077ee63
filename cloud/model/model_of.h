#pragma once

#include <utility>
#include <vector>

#include "cloud/model/model.h"

namespace ov {

// What every model M shares: its model-type object, the JSON reader and the instance type.
// M declares `static const ModelSchema& schema()` and befriends ModelOf<M>.
template <typename M>
class ModelOf : public Model {
 public:
  static const ModelType& classType() {
    static const ModelTypeOf<M> type;
    return type;
  }
  static M fromJson(const json::Json& json) { return M(valuesFromJson(M::schema(), json)); }
  const ModelType& getInstanceType() const override { return classType(); }

 protected:
  explicit ModelOf(std::vector<ModelValue> values) : Model(M::schema(), std::move(values)) {}
};

}  // namespace ov
