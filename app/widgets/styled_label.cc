#include "app/widgets/styled_label.h"

#include "ui/css.h"
#include "ui/label_wrap.h"

namespace ov {

Gtk::Label& styledLabel(const std::string& text, const std::string& css) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  ui::wrapCheaply(*label, Pango::WRAP_WORD);
  if (!css.empty())
    ui::setWidgetCss(*label, css);
  return *label;
}

}  // namespace ov
