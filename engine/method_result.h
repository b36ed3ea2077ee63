#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace ov::engine {

struct MethodError {
  std::string code;
  std::string message;
};

// The reply to one method call: a JSON value or an error.
class MethodResult {
 public:
  static MethodResult success(nlohmann::ordered_json value = nullptr);
  static MethodResult failure(std::string code, std::string message);

  bool ok() const { return std::holds_alternative<nlohmann::ordered_json>(content_); }
  // Only when ok().
  const nlohmann::ordered_json& value() const { return std::get<nlohmann::ordered_json>(content_); }
  // Only when !ok().
  const MethodError& error() const { return std::get<MethodError>(content_); }

 private:
  explicit MethodResult(std::variant<nlohmann::ordered_json, MethodError> content)
      : content_(std::move(content)) {}

  std::variant<nlohmann::ordered_json, MethodError> content_;
};

}  // namespace ov::engine
