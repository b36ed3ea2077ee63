#pragma once

#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "platform/async/task_scope.h"

namespace ov {

// One citation line. A citation that is a whole http(s) address is an underlined link that opens
// in the browser; anything else is plain grey text.
class CitationLink : public Gtk::EventBox {
 public:
  explicit CitationLink(const std::string& citation, const std::string& prefix = "");

  const std::optional<std::string>& url() const { return url_; }
  const Gtk::Label& label() const { return label_; }

 protected:
  bool on_button_release_event(GdkEventButton* event) override;

 private:
  Gtk::Label label_;
  std::optional<std::string> url_;
  async::TaskScope scope_{"CitationLink"};
};

}  // namespace ov
