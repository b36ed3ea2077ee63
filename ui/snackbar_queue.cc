#include "ui/snackbar_queue.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ov::ui {

SnackbarId SnackbarQueue::enqueue(Snackbar snackbar, SnackbarClosed onClosed) {
  const SnackbarId id = nextId_++;
  entries_.push_back({id, std::move(snackbar), std::move(onClosed)});
  return id;
}

const Snackbar* SnackbarQueue::current() const {
  return entries_.empty() ? nullptr : &entries_.front().snackbar;
}

std::optional<SnackbarId> SnackbarQueue::currentId() const {
  if (entries_.empty())
    return std::nullopt;
  return entries_.front().id;
}

std::size_t SnackbarQueue::waiting() const {
  return entries_.empty() ? 0 : entries_.size() - 1;
}

bool SnackbarQueue::contains(SnackbarId id) const {
  return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
}

bool SnackbarQueue::close(SnackbarId id, SnackbarClosedReason reason) {
  auto it =
      std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  if (it == entries_.end())
    return false;
  SnackbarClosed onClosed = std::move(it->onClosed);
  entries_.erase(it);
  if (onClosed)
    onClosed(reason);
  return true;
}

bool SnackbarQueue::closeCurrent(SnackbarClosedReason reason) {
  const auto id = currentId();
  return id && close(*id, reason);
}

void SnackbarQueue::clear(SnackbarClosedReason reason) {
  std::vector<SnackbarClosed> callbacks;
  for (Entry& e : entries_)
    callbacks.push_back(std::move(e.onClosed));
  entries_.clear();
  for (auto& callback : callbacks) {
    if (callback)
      callback(reason);
  }
}

}  // namespace ov::ui
