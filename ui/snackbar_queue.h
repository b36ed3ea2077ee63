#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "ui/palette.h"

namespace ov::ui {

inline constexpr std::chrono::milliseconds kDefaultSnackbarDuration{4000};

struct SnackbarAction {
  std::string label;
  std::function<void()> onPressed;
};

// One transient message at the bottom of the window.
struct Snackbar {
  std::string text;
  std::chrono::milliseconds duration = kDefaultSnackbarDuration;
  std::optional<Rgba> background;  // the default dark bar when empty
  std::optional<SnackbarAction> action;
};

enum class SnackbarClosedReason { timeout, action, hidden, removed };

using SnackbarId = std::uint64_t;
using SnackbarClosed = std::function<void(SnackbarClosedReason)>;

// The order of messages: one is current, the others wait in the order they were shown. No timing
// and no widgets here; the host starts the current one's timer.
class SnackbarQueue {
 public:
  SnackbarId enqueue(Snackbar snackbar, SnackbarClosed onClosed = {});

  const Snackbar* current() const;
  std::optional<SnackbarId> currentId() const;
  std::size_t waiting() const;
  bool contains(SnackbarId id) const;

  // Ends the current message (the next becomes current) or a waiting one; false when the id is
  // unknown. The closed callback runs after the queue has changed.
  bool close(SnackbarId id, SnackbarClosedReason reason);
  bool closeCurrent(SnackbarClosedReason reason);
  // Ends every message, the current one first.
  void clear(SnackbarClosedReason reason);

 private:
  struct Entry {
    SnackbarId id;
    Snackbar snackbar;
    SnackbarClosed onClosed;
  };
  std::deque<Entry> entries_;  // front is current
  SnackbarId nextId_ = 1;
};

}  // namespace ov::ui
