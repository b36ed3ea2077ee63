#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/l10n/app_localizations.h"

namespace ov {

class ForumCategory;

// The Material icon of a category, by its slug ("forum" for any but the built-in ones); the
// record's own icon name is not used.
std::string forumCategoryIcon(const std::string& slug);
// The category's own description, else the built-in one of its slug, else "Discussion forum".
std::string forumCategoryDescription(const std::string& slug,
                                     const std::optional<std::string>& description);
std::string forumCategoryDescription(const ForumCategory& category);
// "1 post", "12 posts" in the catalogue's language; an absent count shows 0.
std::string forumPostCountText(const AppLocalizations& texts,
                               const std::optional<std::int64_t>& count);

}  // namespace ov
