/*
 * Shows a message as a plain label at once, then scans it in the background and swaps in a text
 * view with chips if the scan finds something to highlight. setText resets the results and starts
 * scan, which awaits the reference detection first and the mention checks after it, then calls
 * showHighlighted. Each setText raises generation_, and a scan stores results only while its own
 * number is still current. The label and the text view are both children of this box; rich_ is
 * null whenever no text view exists, and code that runs later has to check it.
 */
#include "app/group_chat/room/message_content_view.h"

#include <glibmm/main.h>

#include <algorithm>
#include <exception>
#include <string>

#include "app/group_chat/room/content_chip.h"
#include "app/group_chat/room/mentions.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/reflowing_text_view.h"

namespace ov {

namespace {

const log::Logger kLog("MessageContent");
constexpr const char* kOwnText = "color: #FFFFFF;";
constexpr const char* kOtherText = "color: #263238;";

}  // namespace

MessageContentView::MessageContentView(std::string text, bool isMe, Actions actions)
    : isMe_(isMe), actions_(std::move(actions)) {
  plain_.set_line_wrap(true);
  plain_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  plain_.set_max_width_chars(60);
  plain_.set_xalign(0);
  ui::setWidgetCss(plain_, isMe_ ? kOwnText : kOtherText);
  pack_start(plain_, Gtk::PACK_SHRINK);
  // Which of the two shows is decided here, not by a show_all of the bubble.
  plain_.set_no_show_all(true);
  plain_.show();
  setText(text);
}

std::string MessageContentView::css() const {
  std::string css = "background-color: transparent; ";
  css += isMe_ ? kOwnText : kOtherText;
  return css;
}

void MessageContentView::setText(const std::string& text) {
  // text_ starts out empty, so the generation test lets a first call with an empty text through;
  // otherwise no scan would run and settled() would stay false.
  if (text == text_ && generation_ > 0)
    return;
  text_ = text;
  ++generation_;
  validating_ = detecting_ = true;
  validMentions_.clear();
  references_.clear();
  showPlain();
  scope_.cancelAll();
  scope_.spawn(scan(generation_, text_));
}

// The text is taken by value because the coroutine keeps using it across its awaits, while text_
// may be replaced in between.
async::Task<void> MessageContentView::scan(unsigned generation, std::string text) {
  std::vector<AlmanixReference> references;
  try {
    if (actions_.detectReferences) {
      auto detecting = actions_.detectReferences(text);
      AlmanixReferences found = co_await detecting;
      if (found)
        references = *found;
    }
  } catch (const std::exception&) {
    // Comes first so that a cancellation ends the scan instead of counting as a failed detection.
    // Any other error just means no references, and the mentions are still checked.
    async::rethrowIfCancelled();
    references.clear();
  }
  // A setText during the await has already reset the fields for a newer text, which these results
  // must not overwrite.
  if (generation != generation_)
    co_return;
  references_ = std::move(references);
  detecting_ = false;
  std::map<std::string, bool> valid;
  for (const MentionMatch& match : findMentions(text)) {
    // Without a validator, or when it throws, the name counts as invalid and stays ordinary text.
    bool ok = false;
    if (actions_.validateMention) {
      try {
        auto asking = actions_.validateMention(match.name);
        ok = co_await asking;
      } catch (const std::exception&) {
        async::rethrowIfCancelled();
        ok = false;
      }
    }
    valid[match.name] = ok;
  }
  if (generation != generation_)
    co_return;
  // Stored in one go after the last name, so a half-checked set is never drawn.
  validMentions_ = std::move(valid);
  validating_ = false;
  showHighlighted();
}

void MessageContentView::showPlain() {
  // Clearing rich_ makes the next drawHighlighted build a new view and turns chip depth updates
  // still waiting in the idle queue into no-ops.
  if (rich_ != nullptr) {
    ui::discardChild(*this, *rich_);
    rich_ = nullptr;
  }
  plain_.set_text(text_);
  plain_.show();
}

void MessageContentView::fitWidth() {
  // Where there is room the text keeps its own width (and its chips' padding), up to a bubble's
  // most; narrower, it wraps.
  auto layout = rich_->create_pango_layout(text_);
  int width = 0;
  int height = 0;
  layout->get_pixel_size(width, height);
  // A text 300 pixels wide asks for 348; one of 500 is capped at 520.
  rich_->setNaturalWidth(std::min(width + 48, kMaxWidth));
}

void MessageContentView::showHighlighted() {
  const auto highlights = buildHighlights(text_, validMentions_, references_);
  // An invalid mention is no reason for a text view: a message with nothing else to highlight
  // stays in the label.
  const bool chips = std::any_of(highlights.begin(), highlights.end(), [](const Highlight& h) {
    return h.type == HighlightType::supplement || h.valid;
  });
  if (!chips) {
    showPlain();
    return;
  }
  try {
    drawHighlighted(highlights);
  } catch (const std::exception& error) {
    kLog.print(std::string("Message shown as plain text: ") + error.what());
    // The text view may be half filled at this point; showPlain discards it and shows the whole
    // text in the label.
    showPlain();
  }
}

std::unique_ptr<Gtk::Button> MessageContentView::chipFor(const Highlight& highlight) {
  try {
    return actions_.makeChip ? actions_.makeChip(highlight, isMe_)
                             : makeContentChip(highlight, isMe_);
  } catch (const std::exception& error) {
    kLog.print(std::string(highlight.type == HighlightType::mention ? "Mention" : "Supplement") +
               " shown as plain text: " + error.what());
    // Null tells drawHighlighted to insert the span's text instead, so one failed chip doesn't
    // cost the others.
    return nullptr;
  }
}

void MessageContentView::lowerOntoBaseline(Gtk::Button& chip,
                                           const Glib::RefPtr<Gtk::TextChildAnchor>& anchor) {
  // GTK stands a widget in a text on the baseline by its bottom edge; lowered by the depth below
  // its name's baseline, the chip's name sits on the line of the text around it. The depth is
  // known once the chip is laid out; a new depth lays the line out again, once.
  chip.signal_size_allocate().connect([this, &chip, anchor](Gtk::Allocation& allocation) {
    // A chip from makeChip may have a child that isn't a label; it has no name to align and keeps
    // the default position.
    auto* name = dynamic_cast<Gtk::Label*>(chip.get_child());
    if (name == nullptr)
      return;
    int x = 0;
    int y = 0;
    name->get_layout_offsets(x, y);
    // Distance from the name's baseline down to the chip's bottom edge; get_baseline is in Pango
    // units, the rest in pixels. With the chip at y 10 and 30 high, the name's layout at 16 and
    // its baseline 14 below that, the depth is 10 + 30 - 16 - 14 = 10.
    const int depth = allocation.get_y() + allocation.get_height() - y -
                      name->get_layout()->get_baseline() / PANGO_SCALE;
    // Not while the text is being laid out.
    Glib::signal_idle().connect_once(
        sigc::track_obj([this, anchor, depth] { setChipDepth(anchor, depth); }, *this));
  });
}

void MessageContentView::setChipDepth(const Glib::RefPtr<Gtk::TextChildAnchor>& anchor, int depth) {
  // This runs from an idle callback, by which time the view may be gone or its buffer emptied for
  // another drawing; a deleted anchor has no position to look up.
  if (rich_ == nullptr || anchor->get_deleted())
    return;
  auto buffer = rich_->get_buffer();
  Gtk::TextIter begin = buffer->get_iter_at_child_anchor(anchor);
  Gtk::TextIter end = begin;
  // An anchor takes up exactly one character in the buffer, so this range covers the chip alone.
  end.forward_char();
  const std::string name = "chip-depth-" + std::to_string(depth);
  Glib::RefPtr<Gtk::TextTag> tag = buffer->get_tag_table()->lookup(name);
  // Applying a tag causes a new layout, which reports the depth again; stopping at an unchanged
  // depth ends that cycle.
  if (tag && begin.has_tag(tag))
    return;
  // A chip keeps a single depth tag, so an earlier depth can't compete with the new one.
  for (const Glib::RefPtr<Gtk::TextTag>& old : begin.get_tags()) {
    if (old->property_name().get_value().raw().starts_with("chip-depth-"))
      buffer->remove_tag(old, begin, end);
  }
  if (!tag) {
    tag = buffer->create_tag(name);
    // Rise is measured in Pango units and a negative one lowers, so depth 10 becomes -10 *
    // PANGO_SCALE. Chips of equal depth share the tag through its name.
    tag->property_rise() = -depth * PANGO_SCALE;
  }
  buffer->apply_tag(tag, begin, end);
}

void MessageContentView::drawHighlighted(const std::vector<Highlight>& highlights) {
  if (rich_ == nullptr) {
    auto* rich = Gtk::make_managed<ui::ReflowingTextView>();
    pack_start(*rich, Gtk::PACK_SHRINK);
    // Set only once the view is packed, since showPlain removes whatever rich_ points to from this
    // box.
    rich_ = rich;
    rich_->set_editable(false);
    rich_->set_cursor_visible(false);
    rich_->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    rich_->set_can_focus(false);
    rich_->set_no_show_all(true);
    ui::setWidgetCss(*rich_, css());
  }
  auto buffer = rich_->get_buffer();
  buffer->set_text("");
  for (const ContentSpan& span : buildSpans(text_, highlights)) {
    const bool chip = span.highlight &&
                      (span.highlight->type == HighlightType::supplement || span.highlight->valid);
    std::unique_ptr<Gtk::Button> button = chip ? chipFor(*span.highlight) : nullptr;
    if (!button) {
      buffer->insert(buffer->end(), span.text);
      continue;
    }
    const Highlight& h = *span.highlight;
    if (h.type == HighlightType::mention) {
      // The handlers copy the key or the reference because the highlights are local to
      // showHighlighted and gone before a click.
      button->signal_clicked().connect([this, key = h.key] {
        if (actions_.onMentionTap)
          actions_.onMentionTap(key);
      });
    } else {
      button->signal_clicked().connect([this, reference = *h.reference] {
        if (actions_.onSupplementTap)
          actions_.onSupplementTap(reference);
      });
    }
    // Ownership passes from the unique_ptr to the container the button is added to next, so the
    // button goes away with the text view.
    Gtk::Button& placed = *Gtk::manage(button.release());
    auto anchor = buffer->create_child_anchor(buffer->end());
    rich_->add_child_at_anchor(placed, anchor);
    lowerOntoBaseline(placed, anchor);
  }
  fitWidth();
  plain_.hide();
  rich_->show();
}

}  // namespace ov
