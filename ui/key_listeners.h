#pragma once

namespace ov::ui {

// Keeps a key listener from being freed while GTK is calling it. GTK 3 hands each key to the
// accessibility key listeners in turn and steps to the next one after each call; the bridge's
// listener asks the registry about the key and, while it waits for the answer, may hear that the
// last screen reader has gone and take all its listeners out, its own included, which GTK then
// steps on after it was freed (a crash when a reader quits as a key is pressed). A listener taken
// out while a key is being handled now goes once the key has been handled. Safe to call more
// than once; call after GTK has started.
void deferKeyListenerRemoval();

}  // namespace ov::ui
