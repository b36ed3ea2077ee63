/*
 * Cuts a short preview out of an HTML page with regular expressions. Scripts and styles go first,
 * so that text inside them cannot be taken for an article or a paragraph. The inner HTML of up to
 * two articles is joined with a newline. Without an article the heading and paragraph patterns are
 * tried in turn, and the first that matches gives its whole matched text, tags included.
 */
#include "app/almanix/supplement_summary.h"

#include "platform/text/regex.h"

namespace ov {

namespace {

using text::Regex;

// The numbers used by the caller are positions in all[], so the two must change together; only 0
// to 5 are valid. The patterns are compiled once, on the first call.
const Regex& pattern(int which) {
  static const Regex script(R"(<script[^>]*>.*?</script>)", Regex::dotAll);
  static const Regex style(R"(<style[^>]*>.*?</style>)", Regex::dotAll);
  static const Regex article(R"(<article[^>]*>(.*?)</article>)", Regex::dotAll);
  static const Regex h12(R"(<h[12][^>]*>.*?</h[12]>\s*<p[^>]*>.*?</p>(\s*<ul[^>]*>.*?</ul>)?)",
                         Regex::dotAll);
  static const Regex h23(R"(<h[23][^>]*>.*?</h[23]>\s*<p[^>]*>.*?</p>(\s*<ul[^>]*>.*?</ul>)?)",
                         Regex::dotAll);
  static const Regex paragraph(R"(<p[^>]*>.*?</p>(\s*<ul[^>]*>.*?</ul>)?)", Regex::dotAll);
  const Regex* all[] = {&script, &style, &article, &h12, &h23, &paragraph};
  return *all[which];
}

}  // namespace

std::optional<std::string> extractSupplementSummary(std::string_view html) {
  std::string page = pattern(0).replaceAll(html, "");
  page = pattern(1).replaceAll(page, "");
  std::string summary;
  std::size_t kept = 0;
  std::size_t from = 0;
  while (kept < 2) {
    const std::optional<text::RegexMatch> match = pattern(2).find(page, from);
    if (!match)
      break;
    if (kept > 0)
      summary += '\n';
    summary += std::string(match->in(page, 1));
    ++kept;
    from = match->span().end;
  }
  // Tests the number of matches and not the text: a page whose only article is empty gives "" and
  // does not fall through to the headings.
  if (kept > 0)
    return summary;
  for (int which : {3, 4, 5}) {
    if (const std::optional<text::RegexMatch> match = pattern(which).find(page))
      return std::string(match->in(page));
  }
  return std::nullopt;
}

}  // namespace ov
