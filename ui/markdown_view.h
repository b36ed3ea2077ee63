#pragma once

#include <gtkmm/textview.h>
#include <sigc++/signal.h>

#include <string>
#include <string_view>

namespace ov::ui {

// Markdown (CommonMark with GitHub's extensions) shown read-only in a text view: headings,
// paragraphs, emphasis, code, lists, quotes and links. Raw HTML is shown as the text it is, never
// interpreted; a link is offered only for http and https addresses, through signal_link().
class MarkdownView : public Gtk::TextView {
 public:
  MarkdownView();

  void setMarkdown(std::string_view markdown);
  // The text as shown (for tests and the accessible name).
  std::string shownText() const;

  // A link was activated by click or Enter; gives its address (http or https only).
  sigc::signal<void(const std::string&)>& signal_link() { return link_; }

  // Whether an address may be opened from server text.
  static bool isWebAddress(std::string_view url);

 protected:
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  bool activateLinkAt(const Gtk::TextIter& at);

  sigc::signal<void(const std::string&)> link_;
};

}  // namespace ov::ui
