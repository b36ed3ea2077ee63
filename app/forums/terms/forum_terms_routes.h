#pragma once

#include <functional>
#include <string>

#include "app/forums/terms/forum_policy_model.h"

namespace Gtk {
class Widget;
}

namespace ov {

struct ForumsContext;

// The forum terms and member name screen on the forum services, as a managed widget to push.
// The terms name `webSiteHost`, as the acceptance's digest does. A full acceptance replaces the
// screen with the forums home that `forumsHome` makes; a rename pops it with true.
Gtk::Widget* makeForumTermsScreen(ForumsContext& forums, const std::string& webSiteHost,
                                  ForumPolicyModel::Args args,
                                  std::function<Gtk::Widget*()> forumsHome);

}  // namespace ov
