#include "app/almanix/almanix_aware_text.h"

#include <glibmm/markup.h>

#include "app/almanix/almanix_card_sheet.h"
#include "app/almanix/almanix_detection_service.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/text/utf16.h"
#include "ui/css.h"
#include "ui/palette.h"
#include "ui/theme.h"

namespace ov {

std::string almanixMentionMarkup(const std::string& text,
                                 const std::vector<AlmanixReference>& refs) {
  std::string markup;
  std::size_t cursor = 0;
  for (std::size_t i = 0; i < refs.size(); ++i) {
    const std::size_t start = text::utf8Offset(text, refs[i].start);
    const std::size_t end = text::utf8Offset(text, refs[i].end);
    if (start < cursor)
      continue;
    if (cursor < start)
      markup += Glib::Markup::escape_text(text.substr(cursor, start - cursor));
    markup += "<a href=\"almanix:" + std::to_string(i) + "\" title=\"" +
              Glib::Markup::escape_text(refs[i].name) + "\"><span foreground=\"" +
              ui::shownColour(ui::palette::kTealDark).css() +
              "\" background=\"#0080801A\" weight=\"600\" underline=\"single\">" +
              Glib::Markup::escape_text(text.substr(start, end - start)) + "</span></a>";
    cursor = end;
  }
  if (cursor < text.size())
    markup += Glib::Markup::escape_text(text.substr(cursor));
  return markup;
}

AlmanixAwareText::AlmanixAwareText(const AlmanixContext& context, std::string text)
    : context_(context), text_(std::move(text)) {
  set_xalign(0);
  set_line_wrap(true);
  set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  ui::addClasses(*this, {"ov-almanix-text"});
  signal_activate_link().connect(
      [this](const Glib::ustring& uri) {
        const std::string link = uri;
        if (link.rfind("almanix:", 0) != 0)
          return true;
        openReference(std::stoul(link.substr(8)));
        return true;
      },
      false);
  buildPlainText();
  scope_.spawn(detectReferences());
}

void AlmanixAwareText::setText(std::string text) {
  if (text == text_)
    return;
  text_ = std::move(text);
  scope_.cancelAll();
  buildPlainText();
  scope_.spawn(detectReferences());
}

async::Task<void> AlmanixAwareText::detectReferences() {
  detecting_ = true;
  references_.reset();
  try {
    auto detecting = context_.detection.detectReferences(text_);
    references_ = co_await detecting;
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
    references_.reset();
  }
  detecting_ = false;
  if (references_ && !references_->empty())
    buildRichText();
  else
    buildPlainText();
}

void AlmanixAwareText::buildPlainText() {
  set_text(text_);
}

void AlmanixAwareText::buildRichText() {
  set_markup(almanixMentionMarkup(text_, *references_));
}

void AlmanixAwareText::openReference(std::size_t index) {
  if (!references_ || index >= references_->size())
    return;
  const AlmanixReference& ref = (*references_)[index];
  showAlmanixCard(*this, context_, ref.key, ref.name);
}

}  // namespace ov
