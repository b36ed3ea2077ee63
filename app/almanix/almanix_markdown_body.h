#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/almanix/almanix_context.h"
#include "app/almanix/almanix_reference.h"
#include "platform/async/task_scope.h"
#include "ui/markdown_stream_view.h"
#include "ui/palette.h"

namespace ov {

// Text styles of a Markdown body; the code element builders take their colours and sizes from
// it (light grey, 13 for blocks and 14 inline, when it gives none).
struct AlmanixMarkdownStyleSheet {
  double fontSize = 14;
  double lineHeight = 1.4;
  std::optional<ui::Rgba> codeBackground;       // inline code
  std::optional<double> codeFontSize;           // inline code and code blocks
  std::optional<ui::Rgba> codeBlockBackground;  // code blocks
  ui::Rgba linkColor = ui::palette::kTeal;
  bool onContainerBackground = false;  // see ui::MarkdownStyle
};

// A Markdown text and, below it, a panel of chips for the reference supplements it mentions;
// a chip opens the supplement's card.
//
//   auto* body = Gtk::make_managed<AlmanixMarkdownBody>(almanixContext, AlmanixMarkdownBody::Args{
//       .data = post.content, .onTapLink = [](auto& text, auto& href, auto& title) {...},
//       .showChips = true, .maxChips = 6});
//   body->setData(edited);   // detects again only when the text changed
class AlmanixMarkdownBody : public Gtk::Box {
 public:
  using LinkHandler =
      std::function<void(const std::string& text, const std::optional<std::string>& destination,
                         const std::optional<std::string>& title)>;
  struct Args {
    std::string data;
    bool selectable = true;  // the body is selectable in any case
    AlmanixMarkdownStyleSheet styleSheet;
    LinkHandler onTapLink;
    bool showChips = true;
    int maxChips = 5;
  };

  AlmanixMarkdownBody(const AlmanixContext& context, Args args);

  // Lays out again only from the first block that changed, so a text that grows at its end (a
  // streamed answer) is cheap to show; supplements are looked for only while chips are shown.
  void setData(std::string data);
  // Takes effect at once; a new chip limit applies from the next detection.
  void setShowChips(bool showChips);
  void setMaxChips(int maxChips) { args_.maxChips = maxChips; }

  bool detecting() const { return detecting_; }
  const std::vector<AlmanixReference>& detectedSupplements() const { return detected_; }
  ui::MarkdownStreamView& markdown() { return view_; }
  // Opens the card of a chip, as tapping it does.
  void openChip(std::size_t index);

 private:
  async::Task<void> detectSupplements();
  void buildDetectedChips();

  const AlmanixContext& context_;
  Args args_;
  ui::MarkdownStreamView view_;
  Gtk::Box* chips_ = nullptr;
  std::vector<AlmanixReference> detected_;
  bool detecting_ = true;
  // The text changed while no chips were shown: look for supplements when they are.
  bool detectionDue_ = false;
  async::TaskScope scope_{"AlmanixMarkdownBody"};
};

// The code element builders: the look of code blocks and inline code from a style sheet.
ui::MarkdownCodeLook codeBlockLook(const AlmanixMarkdownStyleSheet& sheet);
ui::MarkdownCodeLook inlineCodeLook(const AlmanixMarkdownStyleSheet& sheet);

// The first reference of every display name, in text order, at most maxChips.
std::vector<AlmanixReference> almanixChipReferences(const std::vector<AlmanixReference>& found,
                                                    int maxChips);

}  // namespace ov
