#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <string>

#include "ui/app_bar.h"

namespace ov {

// The pulsing helix picture with its caption below ("Loading posts...").
Gtk::Widget& forumLoadingView(const std::string& caption);
// An icon over a title and a smaller line ("No posts yet", "Be the first to ...").
Gtk::Widget& forumEmptyView(const std::string& icon, const std::string& title,
                            const std::string& subtitle);
// An error icon, the text centred and a "Retry" button.
Gtk::Widget& forumErrorView(const std::string& text, std::function<void()> onRetry);
// The teal title bar of the post and profile screens, its title in white.
void makeTealBar(ui::AppBar& appBar);

}  // namespace ov
