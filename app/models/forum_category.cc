#include "app/models/forum_category.h"

namespace ov {

ForumCategoryModelIdentifier::ForumCategoryModelIdentifier(std::string id)
    : ModelIdentifier("ForumCategoryModelIdentifier", {{"id", std::move(id)}}) {}

const ModelSchema& ForumCategory::schema() {
  using enum ModelOperation;
  static const ModelSchema schema = ModelSchema::model(
      "ForumCategory", "ForumCategories",
      {AuthRule::privateAccess({read}), AuthRule::adminGroup({create, update, delete_})},
      {ModelIndex::primary({"id"}),
       ModelIndex::secondary("forumCategoriesBySlug", {"slug"}, "forumCategoryBySlug"),
       ModelIndex::secondary("forumCategoriesBySortOrder", {"sortOrder"},
                             "forumCategoriesBySortOrder")},
      {
          ModelField::id(),
          ModelField::required(NAME, ModelFieldType::string()),
          ModelField::optional(DESCRIPTION, ModelFieldType::string()),
          ModelField::required(SLUG, ModelFieldType::string()),
          ModelField::optional(ICONNAME, ModelFieldType::string()),
          ModelField::required(SORTORDER, ModelFieldType::integer()),
          ModelField::optional(POSTCOUNT, ModelFieldType::integer()),
          ModelField::optional(LASTPOSTAT, ModelFieldType::dateTime()),
          ModelField::required(CREATEDBY, ModelFieldType::string()),
      });
  return schema;
}

ForumCategoryModelIdentifier ForumCategory::modelIdentifier() const {
  return ForumCategoryModelIdentifier(id());
}

}  // namespace ov
