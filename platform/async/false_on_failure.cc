#include "platform/async/false_on_failure.h"

#include <exception>

#include "platform/async/rethrow_if_cancelled.h"

namespace ov::async {

Task<bool> falseOnFailure(Task<bool> attempt) {
  try {
    const bool answer = co_await attempt;
    co_return answer;
  } catch (const std::exception&) {
    rethrowIfCancelled();
    co_return false;
  }
}

}  // namespace ov::async
