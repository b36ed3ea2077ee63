/*
 * Draws one chat message as a bubble and updates it in place while an answer streams in. show() is
 * the entry point: it compares the new message with the stored one, then updates the answer body
 * or the thinking row, and calls buildAnswerParts() only when something below the text has
 * changed. Questions take a separate, simpler path through buildQuestion(). Clicks go out through
 * actions_, whose callbacks may be empty and are tested before each call.
 */
#include "app/twin_chat/chat_bubble.h"

#include <gtkmm/button.h>
#include <gtkmm/spinner.h>

#include "app/almanix/almanix_markdown_body.h"
#include "app/l10n/app_localizations.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/palette.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

using namespace ui::palette;

// Finds the citation with this id, or null when the message has none. The pointer leads into
// message.citations, so it is valid only as long as that list is unchanged.
const ChatCitation* citationOf(const ChatMessage& message, const std::string& id) {
  for (const ChatCitation& citation : message.citations) {
    if (citation.id == id)
      return &citation;
  }
  return nullptr;
}

Gtk::Button* iconButton(const std::string& icon, const std::string& name, ui::Rgba colour) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->add(*Gtk::make_managed<ui::Icon>(icon, 18, colour));
  ui::addClasses(*button, {"ov-icon-button"});
  ui::nameIconControl(*button, name);
  return button;
}

}  // namespace

// Joins the number with whatever is known about the citation. Number 2 with panel "Sleep" and gene
// "CLOCK" gives "2 · Sleep · CLOCK"; an id without a citation gives just "2".
std::string citationChipLabel(const ChatMessage& message, const std::string& id, int number) {
  std::string label = std::to_string(number);
  if (const ChatCitation* citation = citationOf(message, id)) {
    if (!citation->panelTitle.empty())
      label += " · " + citation->panelTitle;
    if (citation->gene && !citation->gene->empty())
      label += " · " + *citation->gene;
  }
  return label;
}

ChatBubble::ChatBubble(const AlmanixContext& almanix, const AppLocalizations& texts,
                       Actions actions)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL),
      almanix_(almanix),
      texts_(texts),
      actions_(std::move(actions)) {
  set_margin_top(6);
  set_margin_bottom(6);
  frame_.set_name("chat-bubble");
  pack_start(frame_, Gtk::PACK_EXPAND_WIDGET);
}

// Returns false when the message and the continue flag are the same as last time, so the caller
// can tell that nothing was redrawn. The kind of bubble is settled on the first call, when its
// fixed layout is built.
bool ChatBubble::show(const ChatMessage& message, bool canContinueNow) {
  const bool first = !built_;
  if (!first && message == message_ && canContinueNow == canContinueNow_)
    return false;
  // The old values are copied before being overwritten because the comparisons further down decide
  // from them what has to be rebuilt.
  const ChatMessage previous = message_;
  const bool couldContinue = canContinueNow_;
  message_ = message;
  canContinueNow_ = canContinueNow;
  built_ = true;
  if (message.isUser) {
    if (first)
      buildQuestion();
    return true;
  }
  if (first) {
    // An answer takes the column's width: wrapped text views have no width of their own to offer.
    set_halign(Gtk::ALIGN_FILL);
    frame_.set_halign(Gtk::ALIGN_FILL);
    set_margin_end(48);
    // Packing from the end keeps parts_ behind the body or thinking row, which are packed from the
    // start.
    frame_.pack_end(parts_, Gtk::PACK_SHRINK);
  }
  // A notice takes precedence over an error when a message is both. Other messages get a
  // transparent border of the same width, so the bubble's size does not depend on it.
  const std::string border = message.notice  ? kRed.css()
                             : message.error ? kGrey.css()
                                             : std::string("transparent");
  ui::setWidgetCss(frame_, "background-color: " + kGreyLight.css() +
                               "; border-radius: 16px; padding: 12px 14px; border: 1px solid " +
                               border + ";");

  // The thinking row is for a stream that has produced no text yet. A finished answer shows its
  // body even when the text is empty, so the spinner does not outlive the stream.
  const bool showBody = !message.text.empty() || !message.streaming;
  if (showBody) {
    if (thinking_) {
      ui::discardChild(frame_, *thinking_);
      // The label is a child of the discarded row, so both pointers are cleared together; a later
      // thinking state then builds a new pair.
      thinking_ = nullptr;
      thinkingText_ = nullptr;
    }
    const std::string& markdown = markup_.update(message.text).markdown;
    if (!body_) {
      AlmanixMarkdownBody::Args args;
      args.data = markdown;
      args.styleSheet.lineHeight = 1.45;
      args.styleSheet.onContainerBackground = true;
      // The bubble's grey is darker than a page: teal links and citation numbers read at 4.2:1.
      args.styleSheet.linkColor = kTealDark;
      // Chips wait until the answer is complete; the update branch below turns them on when
      // streaming ends.
      args.showChips = !message.streaming;
      args.maxChips = 5;
      args.onTapLink = [this](const std::string&, const std::optional<std::string>& destination,
                              const std::optional<std::string>&) {
        // Only citation links do anything; web addresses inside an answer are not followed.
        const std::string id = citationIdOfLink(destination.value_or(""));
        if (!id.empty() && actions_.onCitation)
          actions_.onCitation(message_, id);
      };
      body_ = Gtk::make_managed<AlmanixMarkdownBody>(almanix_, std::move(args));
      body_->set_name("chat-answer-body");
      body_->markdown().setAccessibleName(texts_.chatAnswer());
      frame_.pack_start(*body_, Gtk::PACK_SHRINK);
      frame_.reorder_child(*body_, 0);
      body_->show_all();
    } else {
      body_->setData(markdown);
      if (previous.streaming != message.streaming)
        body_->setShowChips(!message.streaming);
    }
  } else {
    // The row is built once and only its text changes afterwards, so the spinner keeps turning
    // through status updates.
    if (!thinking_) {
      thinking_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      auto* spinner = Gtk::make_managed<Gtk::Spinner>();
      spinner->set_size_request(14, 14);
      spinner->start();
      thinkingText_ = Gtk::make_managed<Gtk::Label>();
      thinkingText_->set_name("chat-thinking");
      ui::addClasses(*thinkingText_, {"ov-muted"});
      thinking_->pack_start(*spinner, Gtk::PACK_SHRINK);
      thinking_->pack_start(*thinkingText_, Gtk::PACK_SHRINK);
      frame_.pack_start(*thinking_, Gtk::PACK_SHRINK);
      frame_.reorder_child(*thinking_, 0);
      thinking_->show_all();
    }
    thinkingText_->set_text(message.status.value_or(texts_.chatThinking()));
  }
  // Decides whether the widgets below the text must be rebuilt. Growth from "He" to "Hello" during
  // streaming does not count, which spares a rebuild for each piece of text. Going from empty to
  // "He" does, because the status then moves from the thinking row to the parts. Once streaming is
  // over any text change counts, since the citation ids are taken from the text.
  const bool partsChanged =
      first || previous.streaming != message.streaming || previous.status != message.status ||
      previous.rating != message.rating || previous.canContinue != message.canContinue ||
      previous.citations != message.citations || previous.turnId != message.turnId ||
      previous.suggestions != message.suggestions || previous.notice != message.notice ||
      couldContinue != canContinueNow || previous.text.empty() != message.text.empty() ||
      (!message.streaming && previous.text != message.text);
  if (partsChanged)
    buildAnswerParts();
  return true;
}

// Lays the question out against the end edge, with a start margin that mirrors the answers' end
// margin. The width limit of 60 characters makes long questions wrap.
void ChatBubble::buildQuestion() {
  set_halign(Gtk::ALIGN_END);
  set_margin_start(48);
  auto* text = Gtk::make_managed<Gtk::Label>(message_.text);
  text->set_name("chat-question");
  text->set_selectable(true);
  text->set_line_wrap(true);
  text->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  text->set_xalign(0);
  text->set_max_width_chars(60);
  ui::setWidgetCss(frame_, "background-color: " + kTealPale.css() +
                               "; border-radius: 16px; padding: 10px 14px;");
  frame_.pack_start(*text, Gtk::PACK_SHRINK);
  frame_.set_halign(Gtk::ALIGN_END);
  show_all();
}

void ChatBubble::clearParts() {
  for (Gtk::Widget* child : parts_.get_children())
    ui::discardChild(parts_, *child);
}

// Rebuilds everything below the answer text from message_, in a fixed order: citation chips,
// continue button, panel suggestions, rating buttons. While streaming there is at most a status
// line.
void ChatBubble::buildAnswerParts() {
  clearParts();
  const ChatMessage& m = message_;
  if (m.streaming) {
    // With no text yet, the thinking row already shows the status, so it is not repeated here.
    if (!m.text.empty() && m.status) {
      auto* status = Gtk::make_managed<Gtk::Label>(*m.status);
      status->set_name("chat-tool-status");
      status->set_xalign(0);
      ui::addClasses(*status, {"ov-muted"});
      parts_.pack_start(*status, Gtk::PACK_SHRINK);
    }
    parts_.show_all();
    return;
  }
  const CitationMarkup& markup = markup_.update(m.text);
  if (!markup.ids.empty()) {
    auto* chips = Gtk::make_managed<ui::WrapBox>(6, 6);
    chips->set_name("chat-citation-chips");
    for (std::size_t i = 0; i < markup.ids.size(); ++i) {
      // The id is copied for the click handler because the list belongs to markup_, which is
      // updated with each new text. Chips are numbered from 1, so the first id gets the label
      // number 1.
      const std::string id = markup.ids[i];
      auto* chip =
          Gtk::make_managed<Gtk::Button>(citationChipLabel(m, id, static_cast<int>(i) + 1));
      ui::addClasses(*chip, {"ov-chip"});
      chip->signal_clicked().connect([this, id] {
        if (actions_.onCitation)
          actions_.onCitation(message_, id);
      });
      chips->add(*chip);
    }
    parts_.pack_start(*chips, Gtk::PACK_SHRINK);
  }
  if (m.canContinue) {
    auto* more = Gtk::make_managed<Gtk::Button>();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    row->pack_start(*Gtk::make_managed<ui::Icon>("arrow_downward", 18, kTeal), Gtk::PACK_SHRINK);
    row->pack_start(*Gtk::make_managed<Gtk::Label>(texts_.chatContinue()), Gtk::PACK_SHRINK);
    more->add(*row);
    more->set_name("chat-continue");
    ui::setAccessibleName(*more, texts_.chatContinue());
    more->set_halign(Gtk::ALIGN_START);
    ui::addClasses(*more, {"ov-outlined-button"});
    // canContinue decides whether the button exists, canContinueNow_ whether it can be pressed. A
    // change in either one makes show() rebuild the parts.
    more->set_sensitive(canContinueNow_ && static_cast<bool>(actions_.onContinue));
    more->signal_clicked().connect([this] {
      if (actions_.onContinue)
        actions_.onContinue();
    });
    parts_.pack_start(*more, Gtk::PACK_SHRINK);
  }
  for (const ChatSuggestion& suggestion : m.suggestions) {
    auto* card = Gtk::make_managed<Gtk::Button>();
    card->set_relief(Gtk::RELIEF_NONE);
    ui::setWidgetCss(*card, "background-color: " + kTealPale.withAlpha(0.6).css() +
                                "; border-radius: 12px; padding: 10px;");
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row->pack_start(*Gtk::make_managed<ui::Icon>("storefront", 22, kTeal), Gtk::PACK_SHRINK);
    auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto* title = Gtk::make_managed<Gtk::Label>(texts_.chatGetPanel(suggestion.title));
    title->set_xalign(0);
    auto* subtitle = Gtk::make_managed<Gtk::Label>(texts_.chatGetPanelSubtitle());
    subtitle->set_xalign(0);
    subtitle->set_line_wrap(true);
    ui::addClasses(*subtitle, {"ov-muted"});
    lines->pack_start(*title, Gtk::PACK_SHRINK);
    lines->pack_start(*subtitle, Gtk::PACK_SHRINK);
    row->pack_start(*lines, Gtk::PACK_EXPAND_WIDGET);
    row->pack_start(*Gtk::make_managed<ui::Icon>("open_in_new", 18, kTeal), Gtk::PACK_SHRINK);
    card->add(*row);
    ui::setAccessibleName(
        *card, texts_.chatGetPanel(suggestion.title) + ". " + texts_.chatGetPanelSubtitle());
    // Copied because message_, which holds the suggestion, may be replaced before the click.
    const std::string panel = suggestion.panel;
    card->signal_clicked().connect([this, panel] {
      if (actions_.onOpenStore)
        actions_.onOpenStore(panel);
    });
    parts_.pack_start(*card, Gtk::PACK_SHRINK);
  }
  // Rating needs a turn id, and notices are not rated. The callback is given the message's own id
  // rather than the turn id, and the current rating is marked by a teal icon.
  if (m.turnId && !m.notice) {
    auto* thumbs = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    auto* up = iconButton("thumb_up", texts_.chatHelpful(), m.rating == "up" ? kTeal : kGrey);
    up->set_name("chat-thumb-up");
    auto* down =
        iconButton("thumb_down", texts_.chatNotHelpful(), m.rating == "down" ? kTeal : kGrey);
    down->set_name("chat-thumb-down");
    const int id = m.id;
    up->signal_clicked().connect([this, id] {
      if (actions_.onRate)
        actions_.onRate(id, "up");
    });
    down->signal_clicked().connect([this, id] {
      if (actions_.onRate)
        actions_.onRate(id, "down");
    });
    thumbs->pack_start(*up, Gtk::PACK_SHRINK);
    thumbs->pack_start(*down, Gtk::PACK_SHRINK);
    parts_.pack_start(*thumbs, Gtk::PACK_SHRINK);
  }
  parts_.show_all();
}

}  // namespace ov
