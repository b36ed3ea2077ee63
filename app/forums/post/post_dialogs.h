#pragma once

#include <gtkmm/widget.h>

#include <optional>
#include <string>

#include "platform/async/task.h"

namespace ov {

// The dialogs of the post screen's actions. Each answers none when cancelled or
// dismissed.

// "Edit comment": the comment's text, 3 to 10 lines, at most 10,000 characters;
// the trimmed result.
async::Task<std::optional<std::string>> askCommentEdit(Gtk::Widget& anchor,
                                                       const std::string& content);
// "Delete this post?" / "Delete this comment?": true for "Delete".
async::Task<bool> askDelete(Gtk::Widget& anchor, bool isPost);

struct ReportChoice {
  std::string category;  // "spam" unless another reason was chosen
  std::string details;
};
// "Report this post" / "Report this comment": a reason and optional details.
async::Task<std::optional<ReportChoice>> askReport(Gtk::Widget& anchor, bool isPost);
// "Remove this post?" / "Remove this comment?": the reason for the moderators
// (may be empty).
async::Task<std::optional<std::string>> askRemoval(Gtk::Widget& anchor, bool isPost);

}  // namespace ov
