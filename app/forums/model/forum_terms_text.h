#pragma once

#include <string>
#include <string_view>

namespace ov {

// The forum terms as Markdown, naming the public web site `webSiteHost`. The terms screen shows
// exactly this text and the acceptance sends the SHA-256 of exactly these bytes.
std::string forumTermsText(std::string_view webSiteHost);

}  // namespace ov
