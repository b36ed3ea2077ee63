#pragma once

#include <stdexcept>
#include <string>

#include "platform/error/error.h"

namespace ov {

// The cloud client's code-generation error; the models raise it as the null-field error when a
// required value is read while unset.
class ModelCodeGenError : public ov::Error {
 public:
  ModelCodeGenError(const std::string& message, std::string recoverySuggestion,
                    std::string underlyingException);

  // The null-field error for `field` of `modelName`.
  static ModelCodeGenError nullField(const std::string& modelName, const std::string& field);

  const std::string& recoverySuggestion() const { return recoverySuggestion_; }
  const std::string& underlyingException() const { return underlyingException_; }

 private:
  std::string recoverySuggestion_;
  std::string underlyingException_;
};

}  // namespace ov
