#include "ui/loading_picture.h"

namespace ov::ui {

LoadingIndicator* buildLoadingIndicator() {
  auto* picture = Gtk::make_managed<LoadingIndicator>(LoadingIndicator::Motion::still);
  picture->get_accessible()->set_name("Loading");
  return picture;
}

}  // namespace ov::ui
