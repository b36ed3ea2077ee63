/*
 * Shows Markdown and, below it, a panel of chips for the supplements found in the text. A text
 * change cancels the running detection and starts a new one, or marks it as due while chips are
 * hidden. detectSupplements fills detected_, and buildDetectedChips redraws the panel from
 * showChips, detecting_ and detected_, so it has to run after a change to any of them. A click on
 * a chip goes by its position in detected_ to the card.
 */
#include "app/almanix/almanix_markdown_body.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <set>

#include "app/almanix/almanix_card_sheet.h"
#include "app/almanix/almanix_detection_service.h"
#include "app/almanix/strip_markdown.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

constexpr ui::Rgba kCodeGrey = ui::Rgba::fromArgb(0xFFEEEEEE);
// The first byte is the alpha: 0xDE is 222 of 255, so the code text is slightly translucent.
constexpr ui::Rgba kCodeText = ui::Rgba::fromArgb(0xDE000000);

ui::MarkdownStyle markdownStyle(const AlmanixMarkdownStyleSheet& sheet) {
  ui::MarkdownStyle style;
  style.fontSize = sheet.fontSize;
  style.lineHeight = sheet.lineHeight;
  style.codeBlock = codeBlockLook(sheet);
  style.inlineCode = inlineCodeLook(sheet);
  style.linkColor = sheet.linkColor;
  style.onContainerBackground = sheet.onContainerBackground;
  return style;
}

}  // namespace

ui::MarkdownCodeLook codeBlockLook(const AlmanixMarkdownStyleSheet& sheet) {
  // codeFontSize serves both code looks: a given size replaces the 13 here and the 14 for inline
  // code. The backgrounds are set separately.
  return {sheet.codeBlockBackground.value_or(kCodeGrey), sheet.codeFontSize.value_or(13.0),
          kCodeText, "monospace", 12};
}

ui::MarkdownCodeLook inlineCodeLook(const AlmanixMarkdownStyleSheet& sheet) {
  return {sheet.codeBackground.value_or(kCodeGrey), sheet.codeFontSize.value_or(14.0), kCodeText,
          "monospace", 4};
}

std::vector<AlmanixReference> almanixChipReferences(const std::vector<AlmanixReference>& found,
                                                    int maxChips) {
  std::vector<AlmanixReference> chips;
  std::set<std::string> names;
  for (const AlmanixReference& ref : found) {
    // Checked before each insert, so a limit of 0 or less gives no chips. Names A, B, A, C with a
    // limit of 3 give A, B, C.
    if (static_cast<int>(chips.size()) >= maxChips)
      break;
    if (names.insert(ref.name).second)
      chips.push_back(ref);
  }
  return chips;
}

// view_ is built from args_, so args_ must stay declared before it. The context is kept by
// reference and must outlive the widget.
AlmanixMarkdownBody::AlmanixMarkdownBody(const AlmanixContext& context, Args args)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      context_(context),
      args_(std::move(args)),
      view_(markdownStyle(args_.styleSheet)) {
  set_valign(Gtk::ALIGN_START);
  view_.setLinkHandler([this](const ui::MarkdownDocument::Link& link) {
    if (!args_.onTapLink)
      return;
    // Empty destinations and titles reach the handler as nullopt, so it need not test for empty
    // strings.
    args_.onTapLink(
        link.text,
        link.destination.empty() ? std::nullopt : std::optional<std::string>(link.destination),
        link.title.empty() ? std::nullopt : std::optional<std::string>(link.title));
  });
  view_.setMarkdown(args_.data);
  pack_start(view_, Gtk::PACK_SHRINK);
  show_all();
  if (args_.showChips)
    scope_.spawn(detectSupplements());
  else
    detectionDue_ = true;
}

// The new text is stored before detection is spawned, because detectSupplements reads args_.data.
void AlmanixMarkdownBody::setData(std::string data) {
  if (data == args_.data)
    return;
  args_.data = std::move(data);
  view_.setMarkdown(args_.data);
  // Stops a detection of the old text from writing its result over the new one.
  scope_.cancelAll();
  if (args_.showChips) {
    scope_.spawn(detectSupplements());
    return;
  }
  // Several changes while hidden cost one detection, run by the next setShowChips(true). Clearing
  // detected_ here keeps chips of the old text from coming back.
  detectionDue_ = true;
  detecting_ = true;
  detected_.clear();
  buildDetectedChips();
}

void AlmanixMarkdownBody::setShowChips(bool showChips) {
  args_.showChips = showChips;
  // Without a due detection the panel is redrawn from the references already found.
  if (showChips && detectionDue_) {
    detectionDue_ = false;
    scope_.spawn(detectSupplements());
    return;
  }
  buildDetectedChips();
}

async::Task<void> AlmanixMarkdownBody::detectSupplements() {
  detecting_ = true;
  detected_.clear();
  buildDetectedChips();
  // Copied before the wait, so that the search and the cut use the same limit even if setMaxChips
  // is called meanwhile.
  const int maxChips = args_.maxChips;
  try {
    // Asks for five more than needed because repeated names are dropped afterwards: for 5 chips up
    // to 10 mentions are fetched.
    auto detecting = context_.detection.detectReferences(stripMarkdown(args_.data), maxChips + 5);
    const AlmanixReferences found = co_await detecting;
    detected_ = almanixChipReferences(*found, maxChips);
  } catch (const std::exception&) {
    // A cancelled run must leave here, before it touches the state that a newer run has set. Other
    // failures just show no chips.
    async::rethrowIfCancelled();
    detected_.clear();
  }
  detecting_ = false;
  buildDetectedChips();
}

void AlmanixMarkdownBody::buildDetectedChips() {
  // The old panel is always removed first, so there is at most one, and the pointer is cleared
  // because the widget is gone.
  if (chips_) {
    ui::discardChild(*this, *chips_);
    chips_ = nullptr;
  }
  if (!args_.showChips || detecting_ || detected_.empty())
    return;
  chips_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  chips_->set_name("almanix-mentioned-supplements");
  ui::setWidgetCss(*chips_, "background-color: " + ui::palette::kTeal.withAlpha(0.05).css() +
                                "; border: 1px solid " + ui::palette::kTeal.withAlpha(0.25).css() +
                                "; border-radius: 8px; padding: 10px;");
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  header->pack_start(*Gtk::make_managed<ui::Icon>("local_pharmacy", 16, ui::palette::kTeal),
                     Gtk::PACK_SHRINK);
  auto* title = Gtk::make_managed<Gtk::Label>("Mentioned Supplements");
  // Dark teal: on the box's teal tint the lighter teal read at 4.46:1.
  ui::setWidgetCss(
      *title, "color: " + ui::palette::kTealDark.css() + "; font-size: 12px; font-weight: 600;");
  header->pack_start(*title, Gtk::PACK_SHRINK);
  chips_->pack_start(*header, Gtk::PACK_SHRINK);
  auto* wrap = Gtk::make_managed<ui::WrapBox>();
  wrap->setSpacing(6, 6);
  for (std::size_t i = 0; i < detected_.size(); ++i) {
    auto* chip = Gtk::make_managed<Gtk::Button>();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    auto* name = Gtk::make_managed<Gtk::Label>(detected_[i].name);
    ui::setWidgetCss(*name, "color: #008080; font-weight: 500;");
    row->pack_start(*name, Gtk::PACK_SHRINK);
    row->pack_start(*Gtk::make_managed<ui::Icon>("open_in_new", 14, ui::palette::kTeal),
                    Gtk::PACK_SHRINK);
    chip->add(*row);
    chip->get_accessible()->set_name(detected_[i].name);
    ui::addClasses(*chip, {"ov-chip", "ov-pill"});
    // Captures the position, not a reference into detected_, which is replaced by later
    // detections; openChip checks the range.
    chip->signal_clicked().connect([this, i] { openChip(i); });
    wrap->add(*chip);
  }
  chips_->pack_start(*wrap, Gtk::PACK_SHRINK);
  pack_start(*chips_, Gtk::PACK_SHRINK);
  chips_->show_all();
}

void AlmanixMarkdownBody::openChip(std::size_t index) {
  if (index >= detected_.size())
    return;
  showAlmanixCard(*this, context_, detected_[index].key, detected_[index].name);
}

}  // namespace ov
