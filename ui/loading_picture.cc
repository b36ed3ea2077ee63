#include "ui/loading_picture.h"

namespace ov::ui {

LoadingIndicator* buildLoadingIndicator() {
  return Gtk::make_managed<LoadingIndicator>(LoadingIndicator::Motion::still);
}

}  // namespace ov::ui
