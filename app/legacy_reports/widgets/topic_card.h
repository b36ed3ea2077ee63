#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ov {

// One heading of a topic card's take-home box with its texts, one bullet each.
struct TakeHomeBlock {
  std::string heading;
  std::vector<std::string> texts;
};

// What an expandable topic card (an area, trait or topic of a panel) shows.
struct TopicCardContent {
  // The head reads title + " (" + itemCount + ")", or the title alone without a count.
  std::string title;
  std::optional<std::size_t> itemCount;
  // Left out when empty.
  std::string summary;
  // Drawn under the summary in the head (counts, bars, legends); managed, may be empty.
  std::vector<Gtk::Widget*> headParts;
  // No take-home box when empty.
  std::vector<TakeHomeBlock> takeHome;
  // The rows left to list after the search and the filter (managed); none shows
  // "None of these were in your data.".
  std::vector<Gtk::Widget*> items;
  bool open = false;
};

// A folding card whose head flips it; while open, the take-home box and the items follow.
Gtk::Widget& topicCard(const TopicCardContent& content, std::function<void()> onToggle);

}  // namespace ov
