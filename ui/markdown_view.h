#pragma once

#include <gtkmm/textview.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/markdown_document.h"
#include "ui/palette.h"
#include "ui/reflowing_text_view.h"

namespace ov::ui {

// How a code element is drawn; the view's owner builds it (the markdown element builders).
struct MarkdownCodeLook {
  std::optional<Rgba> background;
  std::optional<double> fontSize;
  std::optional<Rgba> color;
  std::string family = "monospace";
  int padding = 0;  // margin at the sides of a code block
};

struct MarkdownStyle {
  double fontSize = 14;
  double lineHeight = 1.4;
  MarkdownCodeLook codeBlock{Rgba::fromArgb(0xFFEEEEEE), 13.0, std::nullopt, "monospace", 12};
  MarkdownCodeLook inlineCode{Rgba::fromArgb(0xFFEEEEEE), 14.0, std::nullopt, "monospace", 0};
  Rgba linkColor = palette::kTeal;
  // The text lies on what its container paints (a chat bubble) instead of the text view's white.
  bool onContainerBackground = false;
};

// Markdown shown in a read-only text view: selectable, with styled ranges and links that are
// handed to the link handler when tapped (or when Enter is pressed with the caret in one).
class MarkdownView : public ReflowingTextView {
 public:
  using LinkHandler = std::function<void(const MarkdownDocument::Link& link)>;

  explicit MarkdownView(MarkdownStyle style = {});

  void setMarkdown(const std::string& markdown);
  // Shows a laid-out document whose first keepBytes bytes of text (and the spans and links
  // within them) are those already shown; only the rest goes into the buffer again.
  void setDocument(MarkdownDocument document, std::size_t keepBytes = 0);
  void setStyle(MarkdownStyle style);
  void setLinkHandler(LinkHandler handler) { onLink_ = std::move(handler); }

  const MarkdownDocument& document() const { return document_; }
  // The link at a character offset of the buffer, if any.
  const MarkdownDocument::Link* linkAt(int offset) const;
  // Runs the link handler as a tap on that link does; false when there is no link there.
  bool activateLinkAt(int offset);

 protected:
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  struct LinkRange {
    int begin;
    int end;
    std::size_t link;
  };
  void render(std::size_t keepBytes = 0);
  void makeTags();
  void applyBackground();
  int offsetAt(double x, double y) const;

  MarkdownStyle style_;
  MarkdownDocument document_;
  std::string markdown_;
  std::vector<LinkRange> linkRanges_;
  LinkHandler onLink_;
  double pressX_ = -1;
  double pressY_ = -1;
  bool overLink_ = false;
};

}  // namespace ov::ui
