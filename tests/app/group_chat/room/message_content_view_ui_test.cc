// The text of a chat message under Xvfb: mentions and supplement names become chips, and every
// word of the message is shown, whatever it holds (links, markdown, emoji, e-mail addresses) and
// even when one kind of chip cannot be drawn.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/group_chat/room/content_chip.h"
#include "app/group_chat/room/message_content_view.h"
#include "platform/text/utf16.h"
#include "tests/app/group_chat/room/shown_content.h"
#include "tests/support/ui_harness.h"
#include "ui/accessible.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using testing::shownText;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The supplement names a reference finder would find, at UTF-16 offsets like the service's.
std::vector<AlmanixReference> referencesIn(const std::string& text) {
  std::vector<AlmanixReference> found;
  const std::string lowered = lower(text);
  for (const std::string term : {"zinc", "magnesium", "vitamin d"}) {
    for (std::size_t at = lowered.find(term); at != std::string::npos;
         at = lowered.find(term, at + term.size())) {
      AlmanixReference reference;
      reference.term = text.substr(at, term.size());
      reference.key = term;
      reference.name = term;
      reference.start = text::utf16Offset(text, at);
      reference.end = reference.start + term.size();
      found.push_back(reference);
    }
  }
  std::sort(found.begin(), found.end(),
            [](const AlmanixReference& a, const AlmanixReference& b) { return a.start < b.start; });
  return found;
}

MessageContentView::Actions actions() {
  MessageContentView::Actions actions;
  actions.validateMention = [](std::string name) -> async::Task<bool> {
    co_return name == "riley" || name == "ann";
  };
  actions.detectReferences = [](std::string text) -> async::Task<AlmanixReferences> {
    co_return std::make_shared<const std::vector<AlmanixReference>>(referencesIn(text));
  };
  return actions;
}

// The accessible names of the chips shown, in text order.
std::vector<std::string> chipsOf(const MessageContentView& view) {
  std::vector<std::string> chips;
  Gtk::TextView* rich = view.richText();
  if (rich == nullptr || !rich->get_visible())
    return chips;
  auto buffer = rich->get_buffer();
  for (auto it = buffer->begin(); it != buffer->end(); ++it) {
    if (auto anchor = it.get_child_anchor()) {
      for (Gtk::Widget* chip : anchor->get_widgets())
        chips.push_back(ui::accessibleName(*chip));
    }
  }
  return chips;
}

struct Message {
  std::string text;
  std::vector<std::string> chips;
};

const std::vector<Message>& messages() {
  static const std::vector<Message> table = {
      {"@riley I take zinc and magnesium daily",
       {"Mention @riley", "Supplement zinc, open its card", "Supplement magnesium, open its card"}},
      {"Zinc helps me sleep", {"Supplement Zinc, open its card"}},
      {"Zinc", {"Supplement Zinc, open its card"}},
      {"zinc magnesium", {"Supplement zinc, open its card", "Supplement magnesium, open its card"}},
      {"See https://example.com/a?b=1&c=2 and **bold** _words_ about `code` — @ann",
       {"Mention @ann"}},
      {"# Heading\n\n- a list with Vitamin D\n- [a link](https://example.com)\n> quoted @riley",
       {"Supplement Vitamin D, open its card", "Mention @riley"}},
      {"😀 zinc 👍🏽 @ann ❤️ magnesium 🇩🇪 done",
       {"Supplement zinc, open its card", "Mention @ann", "Supplement magnesium, open its card"}},
      {"write to me@example.com or @nobody <b>not markup</b> & zinc",
       {"Supplement zinc, open its card"}},
      {"nothing to highlight here, 1,5 mg & <tags>", {}},
      {"@riley the zinc study: "
       "https://example.com/research/supplements/absorption-in-older-adults-with-low-dietary-"
       "intake-2024.pdf?utm_source=newsletter&utm_medium=email",
       {"Mention @riley", "Supplement zinc, open its card"}},
      {"@ann Ich nehme abends Magnesium und morgens Vitamin D, das hilft mir beim Einschlafen.",
       {"Mention @ann", "Supplement Magnesium, open its card",
        "Supplement Vitamin D, open its card"}},
      {"Magnesium gegen Donaudampfschifffahrtsgesellschaftskapitänsmützenabzeichenverlust",
       {"Supplement Magnesium, open its card"}},
      {"Schreib mir an riley.mustermann@beispiel.de, nicht an @niemand: Zink und Magnesium",
       {"Supplement Magnesium, open its card"}},
      {"Ohne Namen: https://beispiel.de/studien/nahrungsergaenzung-wirkung-und-nebenwirkungen-"
       "uebersicht-2024?quelle=newsletter",
       {}},
  };
  return table;
}

class MessageContentViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::initToolkit(); }

  // The view of `text`, shown and settled.
  MessageContentView& show(const std::string& text, bool isMe,
                           MessageContentView::Actions given = actions()) {
    auto* view = Gtk::make_managed<MessageContentView>(text, isMe, std::move(given));
    ui_.show(*view);
    ui_.pumpUntil([&] { return view->settled(); });
    ui_.settle();
    return *view;
  }

  test::UiHarness ui_{600, 400};
};

TEST_F(MessageContentViewTest, EveryWordShowsAndNamesBecomeChips) {
  for (const bool isMe : {false, true}) {
    for (const Message& message : messages()) {
      SCOPED_TRACE(message.text + (isMe ? " (own)" : " (other's)"));
      MessageContentView& view = show(message.text, isMe);
      EXPECT_EQ(shownText(view), message.text);
      EXPECT_EQ(chipsOf(view), message.chips);
    }
  }
}

// One kind of chip that cannot be drawn (a style GTK rejects, say) leaves its names as plain
// text and every other chip in place.
TEST_F(MessageContentViewTest, AKindOfChipThatFailsShowsAsTextAndLosesNothing) {
  for (const HighlightType failing : {HighlightType::mention, HighlightType::supplement}) {
    const std::string lost = failing == HighlightType::mention ? "Mention " : "Supplement ";
    for (const Message& message : messages()) {
      SCOPED_TRACE(message.text + ", " + lost + "chips failing");
      MessageContentView::Actions given = actions();
      given.makeChip = [failing](const Highlight& highlight, bool isMe) {
        if (highlight.type == failing)
          throw std::invalid_argument("Widget CSS does not parse");
        return makeContentChip(highlight, isMe);
      };
      MessageContentView& view = show(message.text, false, std::move(given));
      EXPECT_EQ(shownText(view), message.text);
      std::vector<std::string> kept;
      std::copy_if(message.chips.begin(), message.chips.end(), std::back_inserter(kept),
                   [&](const std::string& chip) { return !chip.starts_with(lost); });
      EXPECT_EQ(chipsOf(view), kept);
    }
  }
}

// A message asks for its text's width when there is room but narrows to a narrow bubble: a
// long word or address wraps by characters rather than widening its window.
TEST_F(MessageContentViewTest, EveryMessageFitsANarrowBubble) {
  constexpr int kNarrowBubble = 200;
  constexpr int kRoomyBubble = 400;
  for (const bool isMe : {false, true}) {
    for (const Message& message : messages()) {
      SCOPED_TRACE(message.text + (isMe ? " (own)" : " (other's)"));
      MessageContentView& view = show(message.text, isMe);
      int minimum = 0;
      int natural = 0;
      view.get_preferred_width(minimum, natural);
      EXPECT_LE(minimum, kNarrowBubble);
      // Where there is room, it is as wide as its text, up to a bubble's most.
      int textWidth = 0;
      int textHeight = 0;
      view.create_pango_layout(message.text)->get_pixel_size(textWidth, textHeight);
      EXPECT_GE(natural, std::min(textWidth, kRoomyBubble));
      EXPECT_LE(natural, MessageContentView::kMaxWidth);
    }
  }
}

// A chip's name sits on the line of the text around it. GTK puts a widget in a text on the
// baseline by its bottom edge; a widget placed there without a lift shows where the baseline is.
TEST_F(MessageContentViewTest, ChipsSitOnTheBaselineOfTheirText) {
  for (const bool isMe : {false, true}) {
    SCOPED_TRACE(isMe ? "own" : "other's");
    MessageContentView& view = show("@riley I take zinc daily", isMe);
    Gtk::TextView* rich = view.richText();
    ASSERT_NE(rich, nullptr);
    auto buffer = rich->get_buffer();
    auto* probe = Gtk::make_managed<Gtk::Box>();
    probe->set_size_request(1, 1);
    probe->show();
    rich->add_child_at_anchor(*probe, buffer->create_child_anchor(buffer->end()));
    ui_.settle();
    int x = 0;
    int baseline = 0;
    ASSERT_TRUE(probe->translate_coordinates(*rich, 0, probe->get_allocated_height(), x, baseline));
    const std::vector<std::string> names = chipsOf(view);
    ASSERT_EQ(names.size(), 3u);  // the two chips and the probe
    for (Gtk::Widget* widget : ui_.findAll({})) {
      auto* chip = dynamic_cast<Gtk::Button*>(widget);
      auto* label = chip != nullptr ? dynamic_cast<Gtk::Label*>(chip->get_child()) : nullptr;
      if (label == nullptr || label->get_text().empty())
        continue;
      SCOPED_TRACE(label->get_text());
      int layoutX = 0;
      int layoutY = 0;
      label->get_layout_offsets(layoutX, layoutY);
      int labelX = 0;
      int labelY = 0;
      // The layout offsets are in the label's window, its button's own.
      ASSERT_TRUE(label->translate_coordinates(*rich, 0, 0, labelX, labelY));
      const int labelBaseline = labelY + (layoutY - label->get_allocation().get_y()) +
                                label->get_layout()->get_baseline() / PANGO_SCALE;
      EXPECT_NEAR(labelBaseline, baseline, 1);
    }
  }
}

TEST_F(MessageContentViewTest, ChipsOpenTheMemberAndTheSupplement) {
  std::vector<std::string> opened;
  MessageContentView::Actions given = actions();
  given.onMentionTap = [&](const std::string& name) { opened.push_back("member " + name); };
  given.onSupplementTap = [&](const AlmanixReference& reference) {
    opened.push_back("supplement " + reference.key);
  };
  show("@riley I take zinc", false, std::move(given));
  for (const std::string name : {"Mention @riley", "Supplement zinc, open its card"}) {
    Gtk::Widget* chip = nullptr;
    for (Gtk::Widget* widget : ui_.findAll({})) {
      if (ui::accessibleName(*widget) == name)
        chip = widget;
    }
    ASSERT_NE(chip, nullptr) << name;
    ui_.click(*chip);
  }
  ui_.pumpUntil([&] { return opened.size() == 2; });
  EXPECT_EQ(opened, (std::vector<std::string>{"member riley", "supplement zinc"}));
}

}  // namespace
}  // namespace ov
