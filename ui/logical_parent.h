#pragma once

typedef struct _GtkWidget GtkWidget;

namespace ov::ui {

// The widget a widget belongs to: its parent; for a popover the widget it points at, for a menu
// the widget it is attached to, for a window the widget it is attached to or the window it is
// transient for. Null at the top.
const GtkWidget* logicalParent(const GtkWidget* widget);

}  // namespace ov::ui
