#pragma once

#include "platform/async/task.h"

namespace ov::async {

// Awaits a yes/no attempt where a failure only means "no" (opening an address, say);
// cancellation still ends the caller.
Task<bool> falseOnFailure(Task<bool> attempt);

}  // namespace ov::async
