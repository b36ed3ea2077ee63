/*
 * Builds the button that stands for a highlighted name inside a message, with colours chosen for
 * the user's own or for other people's messages. No click handler is attached here; that is left
 * to the caller.
 */
#include "app/group_chat/room/content_chip.h"

#include <gtkmm/label.h>

#include <string>

#include "ui/accessible.h"
#include "ui/css.h"

namespace ov {

std::unique_ptr<Gtk::Button> makeContentChip(const Highlight& highlight, bool isMe) {
  // The unique_ptr owns the button until the return, so a throw from a styling call below destroys
  // it, together with the managed label it holds by then.
  auto button = std::make_unique<Gtk::Button>();
  auto* label = Gtk::make_managed<Gtk::Label>(highlight.text);
  button->add(*label);
  button->set_relief(Gtk::RELIEF_NONE);
  const bool mention = highlight.type == HighlightType::mention;
  const std::string colour = isMe ? "#FFFFFF" : "#00695C";
  // GTK 3 draws no dotted text decoration (its underline styles are Pango's:
  // solid, double, wavy); a dotted bottom border is the same line.
  ui::setWidgetCss(*label, std::string(mention ? "font-weight: bold;" : "font-weight: 600;") +
                               " color: " + colour + ";" +
                               (mention ? "" : " border-bottom: 1px dotted " + colour + ";"));
  ui::setWidgetCss(
      *button, std::string("padding: 0 4px; min-height: 0; border-radius: 8px; "
                           "background-image: none; border: none; box-shadow: none; ") +
                   (isMe ? "background: rgba(255,255,255,0.2);" : "background-color: #E0F2F1;"));
  ui::setAccessibleName(*button, mention ? "Mention " + highlight.text
                                         : "Supplement " + highlight.text + ", open its card");
  button->show_all();
  return button;
}

}  // namespace ov
