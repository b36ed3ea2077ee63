#pragma once

#include <functional>
#include <string>

#include "app/imputation/data_request_gateway.h"
#include "platform/async/task.h"
#include "platform/async/timer_source.h"

namespace Gtk {
class Widget;
}

namespace ov {

namespace desktop {
class Launcher;
}
class ActiveReports;

// What the imputation and data-download screens need from whoever opens them; the composition
// root makes one.
struct DataRequestContext {
  GraphQLSend send;
  async::TimerSource& timers;
  ActiveReports& activeReports;
  // The installation's support address, named when an uploaded-data download failed.
  std::string supportAddress;
  // The desktop's URL launcher, which opens a prepared download in the browser.
  const desktop::Launcher& launcher;
  // The address in a page inside the application, over the screen `context` is in.
  std::function<async::Task<bool>(Gtk::Widget& context, std::string url)> openInApp;
};

}  // namespace ov
