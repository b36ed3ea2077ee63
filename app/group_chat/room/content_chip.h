#pragma once

#include <gtkmm/button.h>

#include <memory>

#include "app/group_chat/room/content_highlights.h"

namespace ov {

// The chip a highlighted name of a chat message is drawn as: a flat button holding the name, a
// mention in bold, a supplement name with a dotted line under it, named for screen readers.
// Throws when it cannot be drawn; nothing of it is left behind then.
std::unique_ptr<Gtk::Button> makeContentChip(const Highlight& highlight, bool isMe);

}  // namespace ov
