#pragma once

namespace ov::ui {

// What screen readers get of GTK's own widgets where GTK 3 gives them nothing to say or do:
// - a list row offers the action "activate" (it opens the row as Enter does) while the row is
//   activatable, and is named by the texts in it unless it was named;
// - a scroll pane that can take the focus (one whose content has no control) is named by the
//   dialog or page it is in.
// Called once at toolkit start, before the first widget is made.
void installAccessibleDefaults();

}  // namespace ov::ui
