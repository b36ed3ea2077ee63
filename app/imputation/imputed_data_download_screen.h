/*
 * Shows how far one data download has come and offers the button that prepares or opens it.
 * start() opens the model, its signals bring the screen up to date, and a press is passed back to
 * it as a command.
 */
#pragma once

#include <gtkmm/label.h>

#include <memory>
#include <optional>
#include <string>

#include "app/imputation/data_download_model.h"
#include "app/imputation/data_request_context.h"
#include "app/imputation/request_screen_frame.h"

namespace ov {

// Prepares a download of one genome's uploaded or imputed data and opens it once it is ready.
class ImputedDataDownloadScreen : public RequestScreenFrame {
 public:
  ImputedDataDownloadScreen(std::string custID, std::string reportType, std::string title,
                            std::string itemName, std::string idleHeadline,
                            std::string downloadLabel, std::string initiatedMessage,
                            std::string description, std::optional<std::string> failedMessage,
                            std::optional<std::string> readyMessage,
                            const DataRequestContext& context);
  ImputedDataDownloadScreen(DataDownloadArguments arguments, const DataRequestContext& context);
  ~ImputedDataDownloadScreen() override;

  DataDownloadModel& model() { return *model_; }

 protected:
  void start() override;

 private:
  void render();
  void pressed();
  async::Task<bool> askOverwrite(std::string title, std::string text);

  // Owned by the screen and reset first in the destructor, so that its tasks end while the label
  // and the frame still exist.
  std::unique_ptr<DataDownloadModel> model_;
  // A fixed notice set up in the constructor; render() leaves it alone.
  Gtk::Label note_;
};

}  // namespace ov
