#include "engine/method_result.h"

namespace ov::engine {

MethodResult MethodResult::success(nlohmann::ordered_json value) {
  return MethodResult(std::move(value));
}

MethodResult MethodResult::failure(std::string code, std::string message) {
  return MethodResult(MethodError{std::move(code), std::move(message)});
}

}  // namespace ov::engine
