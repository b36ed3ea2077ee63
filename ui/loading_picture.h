#pragma once

#include "ui/loading_indicator.h"

namespace ov::ui {

// The still loading picture (fading in over 500 ms, rounded corners, 20 % of the window wide,
// drawn at its natural scale) as a managed widget, named for screen readers like every loading
// indicator.
LoadingIndicator* buildLoadingIndicator();

}  // namespace ov::ui
