/*
 * Assembles the forum terms from a fixed list of Markdown paragraphs, with the web site's host put
 * into the one about search engines. As the acceptance sends a hash of the result, a change of
 * wording, spacing or host gives a different hash.
 */
#include "app/forums/model/forum_terms_text.h"

namespace ov {

std::string forumTermsText(std::string_view webSiteHost) {
  // Neighbouring literals without a comma form one paragraph, and a comma starts the next. The
  // host is turned into a std::string because a literal and a string_view cannot be added with +.
  const std::string paragraphs[] = {
      "Before you take part, please read and accept these terms.",
      "1. **Age.** You must be 13 or older to use the Orvanta forum.",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): paragraphs are split for their length
      "2. **Posts are not private.** Forum posts are not encrypted. Every signed-in Orvanta user "
      "can read them.",
      "3. **Search engines.** Forum posts may be mirrored on " + std::string(webSiteHost) +
          " in read-only form and may be indexed by search engines (Google, Bing and others). "
          "Your posts may appear in public search results.",
      "4. **Your forum name.** The forum name you choose below is shown with everything you post. "
      "It can be your email prefix or any other name that is not taken. You can change it until "
      "your first post or comment; after that it is locked. Pick one that does not identify you "
      "unless you want it to, and think before sharing genotypes, health details or anything "
      "else personal.",
      "5. **Community guidelines.** Be respectful. No harassment, spam, personal attacks or health "
      "misinformation. Moderators may remove content, and may mute or ban a login that breaks "
      "these rules.",
      "6. **Not medical advice.** What people share in the forum is not medical advice. Talk to a "
      "healthcare professional before making medical decisions.",
      "7. **Reporting.** To report a post or comment, open its three-dot menu and choose Report. "
      "Moderators review every report.",
      "8. **Editing and deleting.** You can edit or delete your own posts and comments from the "
      "same menu. A deleted comment stays in the thread as \"[deleted]\" so replies keep their "
      "place.",
  };
  std::string text;
  // The blank line goes before each paragraph but the first, so nine paragraphs get eight
  // separators. The single newline added at the end is part of the hashed bytes too.
  for (const std::string& paragraph : paragraphs) {
    if (!text.empty())
      text += "\n\n";
    text += paragraph;
  }
  return text + "\n";
}

}  // namespace ov
