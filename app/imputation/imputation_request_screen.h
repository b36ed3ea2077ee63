#pragma once

#include <memory>
#include <string>

#include "app/imputation/data_request_context.h"
#include "app/imputation/imputation_request_model.h"
#include "app/imputation/request_screen_frame.h"

namespace ov {

// The state of a microarray genome's imputation, with the button that requests it.
class ImputationRequestScreen : public RequestScreenFrame {
 public:
  ImputationRequestScreen(std::string custID, const DataRequestContext& context);
  ~ImputationRequestScreen() override;

  ImputationRequestModel& model() { return *model_; }

 protected:
  void start() override;

 private:
  void render();

  std::unique_ptr<ImputationRequestModel> model_;
};

}  // namespace ov
