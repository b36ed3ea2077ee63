/*
 * Ties the imputation model to the shared request frame: the frame's button calls request(), and
 * the model's changed signal leads to render(), which turns the state into a card.
 */
#include "app/imputation/imputation_request_screen.h"

#include "app/imputation/screen_messages.h"

namespace ov {

// The button's function is made before model_ exists; it reads model_ when it is called, not when
// it is created.
ImputationRequestScreen::ImputationRequestScreen(std::string custID,
                                                 const DataRequestContext& context)
    : RequestScreenFrame("imputation-request-screen", "Genome Imputation",
                         [this] { model_->request(); }),
      model_(std::make_unique<ImputationRequestModel>(std::move(custID), context.send,
                                                      context.timers)) {
  model_->signal_changed().connect([this] { render(); });
  model_->signal_message().connect(
      [this](const TransientMessage& message) { showTransientMessage(*this, message); });
  render();
}

ImputationRequestScreen::~ImputationRequestScreen() {
  // The model's look-ups and timer end before the widgets they would update.
  model_.reset();
}

void ImputationRequestScreen::start() {
  model_->open();
}

void ImputationRequestScreen::render() {
  // unique_ptr::reset clears the pointer before it deletes the model, so a signal emitted during
  // that deletion finds no model here.
  if (!model_ || model_->state().loading) {
    showLoading();
    return;
  }
  const ImputationView view = model_->view();
  showCard({view.headline, view.explanation, view.reason, view.progress, view.buttonLabel});
}

}  // namespace ov
