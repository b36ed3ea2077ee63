#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cloud/model/model_of.h"

namespace ov {

class ForumCategoryModelIdentifier : public ModelIdentifier {
 public:
  explicit ForumCategoryModelIdentifier(std::string id);
};

// A forum section.
class ForumCategory : public ModelOf<ForumCategory> {
 public:
  static constexpr QueryField NAME{"name"};
  static constexpr QueryField DESCRIPTION{"description"};
  static constexpr QueryField SLUG{"slug"};
  static constexpr QueryField ICONNAME{"iconName"};
  static constexpr QueryField SORTORDER{"sortOrder"};
  static constexpr QueryField POSTCOUNT{"postCount"};
  static constexpr QueryField LASTPOSTAT{"lastPostAt"};
  static constexpr QueryField CREATEDBY{"createdBy"};

  static const ModelSchema& schema();

  ForumCategoryModelIdentifier modelIdentifier() const;

  const std::string& id() const { return requiredText(kId); }
  const std::string& name() const { return requiredText(NAME); }
  std::optional<std::string> description() const { return optionalText(DESCRIPTION); }
  const std::string& slug() const { return requiredText(SLUG); }
  std::optional<std::string> iconName() const { return optionalText(ICONNAME); }
  std::int64_t sortOrder() const { return requiredInteger(SORTORDER); }
  std::optional<std::int64_t> postCount() const { return optionalInteger(POSTCOUNT); }
  std::optional<AwsDateTime> lastPostAt() const { return optionalDateTime(LASTPOSTAT); }
  const std::string& createdBy() const { return requiredText(CREATEDBY); }
  std::optional<AwsDateTime> createdAt() const { return optionalDateTime(kCreatedAt); }
  std::optional<AwsDateTime> updatedAt() const { return optionalDateTime(kUpdatedAt); }

 private:
  friend ModelOf<ForumCategory>;
  using ModelOf::ModelOf;
};

}  // namespace ov
