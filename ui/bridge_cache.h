#pragma once

namespace ov::ui {

// Keeps the accessibility bridge from answering readers with accessibles that are gone. Once a
// reader has connected, the bridge (at-spi2-core 2.46) keeps each accessible it has seen in a
// table it answers every later reader from, and takes one out only when it hears the accessible
// turn defunct, which it hears only while some reader is connected. An accessible whose widget
// went while none was stayed in the table: the next reader that connected made the program ask
// it for its states (a button's accessible answers with none, a popover's asks its freed popover)
// or read it after it was freed. This has the bridge forget each accessible as it turns defunct,
// whatever freed its widget: our screens, dialogs and sheets, GTK's file chooser and popovers.
// Safe to call more than once; does nothing without the bridge.
void keepBridgeCacheCurrent();

}  // namespace ov::ui
