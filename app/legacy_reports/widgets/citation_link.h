#pragma once

#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "platform/async/task_scope.h"

namespace ov {
namespace desktop {
class Launcher;
}

// One citation line. A citation that is a whole http(s) address is an underlined link that opens
// in the browser of `launcher` (which outlives the line); anything else is plain grey text.
class CitationLink : public Gtk::EventBox {
 public:
  CitationLink(const std::string& citation, const desktop::Launcher& launcher,
               const std::string& prefix = "");

  const std::optional<std::string>& url() const { return url_; }
  const Gtk::Label& label() const { return label_; }

 protected:
  bool on_button_release_event(GdkEventButton* event) override;

 private:
  const desktop::Launcher& launcher_;
  Gtk::Label label_;
  std::optional<std::string> url_;
  async::TaskScope scope_{"CitationLink"};
};

}  // namespace ov
