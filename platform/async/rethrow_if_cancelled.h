#pragma once

#include <exception>

#include "platform/async/errors.h"

namespace ov::async {

// Call first in a handler that catches std::exception (or `...`): a
// cancellation goes on ending the task, as if the handler had not caught it;
// any other failure stays with the handler.
//
//   } catch (const std::exception& e) {
//     async::rethrowIfCancelled();
//     showFailure(e.what());
//   }
//
// Outside a handler it does nothing.
inline void rethrowIfCancelled() {
  if (!std::current_exception())
    return;
  try {
    throw;
  } catch (const CancelledError&) {
    throw;
  } catch (...) {
  }
}

}  // namespace ov::async
