#pragma once

#include <gtkmm/label.h>

#include <string>

#include "app/almanix/almanix_context.h"
#include "app/almanix/almanix_reference.h"
#include "platform/async/task_scope.h"

namespace ov {

// A plain text in which every supplement of the reference that the detection finds becomes a
// highlighted mention; activating one (click, or Tab to it and Enter) opens its card.
//
//   auto* text = Gtk::make_managed<AlmanixAwareText>(almanixContext, finding.whatTendsToHelp);
//   box.pack_start(*text, Gtk::PACK_SHRINK);
//   text->setText(other);   // detects again only when the text changed
class AlmanixAwareText : public Gtk::Label {
 public:
  AlmanixAwareText(const AlmanixContext& context, std::string text);

  void setText(std::string text);
  const std::string& text() const { return text_; }
  bool detecting() const { return detecting_; }
  const AlmanixReferences& references() const { return references_; }
  // Opens the card of a mention, as activating it does.
  void openReference(std::size_t index);

 private:
  async::Task<void> detectReferences();
  void buildPlainText();
  void buildRichText();

  const AlmanixContext& context_;
  std::string text_;
  AlmanixReferences references_;
  bool detecting_ = true;
  async::TaskScope scope_{"AlmanixAwareText"};
};

// The markup of a text with its mentions as links "almanix:<index>" (offsets are UTF-16).
std::string almanixMentionMarkup(const std::string& text,
                                 const std::vector<AlmanixReference>& refs);

}  // namespace ov
