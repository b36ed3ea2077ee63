#include "ui/theme_states.h"

#include <utility>

#include "ui/palette.h"

namespace ov::ui {

std::string stateThemeCss() {
  using namespace palette;
  const std::string teal = kTeal.css();
  const std::string white = kWhite.css();
  std::string css;
  // Keyboard focus shows on every control, also on those drawn without a frame.
  css += "*:focus { outline-color: " + teal +
         "; outline-style: solid; outline-width: 2px; outline-offset: -2px; }\n";
  // Drawn inside the control: on a teal fill the ring takes the fill's text colour.
  css +=
      "button.ov-filled-button:focus, check:checked:focus, radio:checked:focus { "
      "outline-color: " +
      white + "; }\n";
  // The ring goes round the indicator and its text: room for it beside the text.
  css += "checkbutton.text-button, radiobutton.text-button { padding: 2px 6px 2px 2px; }\n";
  css += ".ov-snackbar *:focus { outline-color: " + kTealOnDark.css() + "; }\n";
  // A field shows its focus in its own frame, in one colour all round.
  css += "entry:focus, .ov-text-frame textview:focus { outline-style: none; }\n";
  css +=
      "entry:focus, entry.ov-search.ov-framed:focus, spinbutton:focus:not(.vertical), "
      ".ov-text-frame.ov-focused { "
      "border-color: " +
      teal + "; box-shadow: inset 0 0 0 1px " + teal + "; }\n";
  css +=
      ".linked:not(.vertical) > entry:focus + *, "
      ".linked:not(.vertical) > spinbutton:focus:not(.vertical) + * { border-left-color: " +
      teal + "; }\n";
  // Boxes and radios: a frame that reads on the page unchecked, a teal fill with a white mark
  // checked, in every state (hover, pressed, window in the background).
  css += "check, radio { background-image: none; background-color: " + white +
         "; border-color: " + kTextGrey.css() + "; }\n";
  css +=
      "check:checked, radio:checked, check:indeterminate, radio:indeterminate { "
      "background-image: none; background-color: " +
      teal + "; border-color: " + teal + "; color: " + white + "; }\n";
  // A switch that is off reads on the page too: a grey track in a frame of the muted text.
  css += "switch { background-image: none; background-color: " + kGreyLight.css() +
         "; border-color: " + kTextGrey.css() + "; }\n";
  css += "switch > slider { background-image: none; background-color: " + white +
         "; border: 1px solid " + kTextGrey.css() + "; }\n";
  css += "switch:checked { background-image: none; background-color: " + teal +
         "; border-color: " + teal + "; color: " + white + "; }\n";
  css += "switch:checked > slider { border-color: " + teal + "; }\n";
  css += "button.ov-chip:checked { background-image: none; background-color: " + kTealPale.css() +
         "; border-color: " + teal + "; color: " + kTealDark.css() + "; }\n";
  css += "progressbar progress { background-image: none; background-color: " + teal +
         "; border-color: " + teal + "; }\n";
  // Selected text and menu items: white on teal; selected rows: the pale teal of tables.
  css +=
      "selection, menu menuitem:hover, .menu menuitem:hover, calendar:selected { "
      "background-color: " +
      teal + "; color: " + white + "; }\n";
  css +=
      "row:selected, flowbox flowboxchild:selected, .view:selected, iconview:selected { "
      "background-color: " +
      kTealPale.css() + "; color: " + kTextDark.css() + "; }\n";
  css += "*:link, *:visited { color: " + teal + "; }\n";
  // The current tab's underline, on whichever side its tabs sit; the pointer's stays grey.
  for (const auto& [side, inset] : {std::pair{"top", "0 -3px"}, std::pair{"bottom", "0 3px"},
                                    std::pair{"left", "-3px 0"}, std::pair{"right", "3px 0"}}) {
    const std::string tab = std::string("notebook > header.") + side + " > tabs > tab";
    css += tab + ":hover { box-shadow: inset " + inset + " " + kBorder.css() + "; }\n";
    css += tab + ":checked { box-shadow: inset " + inset + " " + teal + "; }\n";
  }
  return css;
}

}  // namespace ov::ui
