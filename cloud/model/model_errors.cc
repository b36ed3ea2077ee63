/*
 * Builds the error for reading an unset required value: a general message goes to the base class,
 * while the recovery hint and the underlying cause are kept beside it.
 */
#include "cloud/model/model_errors.h"

namespace ov {

ModelCodeGenError::ModelCodeGenError(const std::string& message, std::string recoverySuggestion,
                                     std::string underlyingException)
    : ov::Error(message),
      recoverySuggestion_(std::move(recoverySuggestion)),
      underlyingException_(std::move(underlyingException)) {}

ModelCodeGenError ModelCodeGenError::nullField(const std::string& modelName,
                                               const std::string& field) {
  // The message and hint are the same for every field; only the last argument identifies the
  // culprit, so nullField("Post", "title") gives "Post.title is null".
  return ModelCodeGenError(
      "The field you are accessing is not nullable but has a null value. It was marked as "
      "required (!) in your schema.graphql but the containing model class was initialized "
      "without setting its value.",
      "Please validate that the containing model class was initialized properly with all "
      "requried fields being initialized. This can happen when a nested model is returned but "
      "only its id field has been set",
      modelName + "." + field + " is null");
}

}  // namespace ov
