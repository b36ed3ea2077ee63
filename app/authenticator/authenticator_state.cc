#include "app/authenticator/authenticator_state.h"

namespace ov {

void AuthenticatorState::changeStep(AuthStep step, Values values) {
  if (values == Values::clear) {
    username_.clear();
    password_.clear();
  }
  step_ = step;
  stepChanged_.emit();
}

}  // namespace ov
