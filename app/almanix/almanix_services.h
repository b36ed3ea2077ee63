#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/almanix/almanix_context.h"
#include "app/almanix/almanix_detection_service.h"
#include "app/almanix/supplement_data.h"
#include "app/almanix/supplement_page_store.h"
#include "platform/async/task_scope.h"
#include "platform/http/client.h"

namespace ov {

// Owns the process-wide objects of the supplement reference and hands out the context that the
// Almanix views take. Made once by the composition root.
class AlmanixServices {
 public:
  // `launcher` opens addresses in the browser or mail program; it outlives the services.
  AlmanixServices(const assets::AssetBundle& assets, prefs::Preferences& preferences,
                  const settings::InstallationSettings& settings,
                  const desktop::Launcher& launcher);

  const AlmanixContext& context() const { return context_; }

 private:
  SupplementData supplements_;
  AlmanixDetectionService detection_;
  SupplementPageStore pages_;
  http::Client http_;
  AlmanixContext context_;
  async::TaskScope scope_{"Almanix"};
};

}  // namespace ov
