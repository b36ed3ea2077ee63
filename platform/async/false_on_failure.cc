#include "platform/async/false_on_failure.h"

#include <exception>

#include "platform/async/errors.h"

namespace ov::async {

Task<bool> falseOnFailure(Task<bool> attempt) {
  try {
    const bool answer = co_await attempt;
    co_return answer;
  } catch (const CancelledError&) {
    throw;
  } catch (const std::exception&) {
    co_return false;
  }
}

}  // namespace ov::async
