#pragma once

namespace ov::ui {

// Makes screen readers see what a scrolled page shows. GTK 3 decides whether a widget is on
// screen by comparing its allocation with the scroll place of the nearest viewport, counting the
// viewport itself and ignoring that an allocation inside a windowed container (a stack, an event
// box) is relative to that container: once a page scrolls further than its own height, the page
// and everything on it drops out of the accessible tree. After this, a widget is "showing" when
// its place in the scrolled content meets the visible part. Called once at toolkit start.
void installScrolledShowingState();

}  // namespace ov::ui
