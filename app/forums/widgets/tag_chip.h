#pragma once

#include <gtkmm/button.h>

#include <functional>
#include <string>

namespace ov {

// A tag as a small round button; a selected tag is filled. With `filterIcon` it shows a filter
// icon before the tag (the post screen's tags, which filter the category).
Gtk::Button& tagChip(const std::string& text, bool selected, std::function<void()> onTap,
                     bool filterIcon = false);
// A chip of a choice (a sort order), read as `what` and the text ("Sort by New, selected").
Gtk::Button& choiceChip(const std::string& what, const std::string& text, bool selected,
                        std::function<void()> onTap);

}  // namespace ov
