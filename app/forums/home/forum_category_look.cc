/*
 * Chooses the icon and texts a forum category is shown with, falling back from the category's own
 * data to a built-in table and then to generic values.
 */
#include "app/forums/home/forum_category_look.h"

#include <array>
#include <string_view>

#include "app/models/forum_category.h"

namespace ov {

namespace {

struct BuiltInCategory {
  std::string_view slug;
  std::string_view icon;
  std::string_view description;
};

// Slugs are matched exactly, including case, so a category with a changed slug loses its icon and
// built-in description.
constexpr std::array<BuiltInCategory, 5> kBuiltIn{{
    {"orvanta-reports", "biotech", "Discussion about genetic reports and interpretations"},
    {"brain-mental-health", "psychology", "Mental wellness, nootropics, cognitive optimization"},
    {"deep-genetics-dive", "science", "Advanced genetic analysis discussions"},
    {"bodybuilding-fitness", "fitness_center", "Training, performance, genetic fitness insights"},
    {"supplements-stacks", "medication", "Supplement protocols, stacks, dosing strategies"},
}};

// The result points into the constant table and stays valid; null means the slug is not built in.
const BuiltInCategory* builtIn(const std::string& slug) {
  for (const BuiltInCategory& category : kBuiltIn)
    if (category.slug == slug)
      return &category;
  return nullptr;
}

}  // namespace

std::string forumCategoryIcon(const std::string& slug) {
  const BuiltInCategory* category = builtIn(slug);
  return category != nullptr ? std::string(category->icon) : "forum";
}

std::string forumCategoryDescription(const std::string& slug,
                                     const std::optional<std::string>& description) {
  // An empty description counts as missing. One that is set wins over the table, even for a
  // built-in slug.
  if (description && !description->empty())
    return *description;
  const BuiltInCategory* category = builtIn(slug);
  return category != nullptr ? std::string(category->description) : "Discussion forum";
}

std::string forumCategoryDescription(const ForumCategory& category) {
  return forumCategoryDescription(category.slug(), category.description());
}

std::string forumPostCountText(const AppLocalizations& texts,
                               const std::optional<std::int64_t>& count) {
  // An unknown count is shown as zero, so the text does not tell the two apart.
  return texts.forumPostCount(count.value_or(0));
}

}  // namespace ov
