/*
 * Tracks when the link poll's timer starts, ends or gives up.
 */
#include "app/home/home_link_poll.h"

namespace ov {

HomeLinkPoll::Change HomeLinkPoll::update(bool linking) {
  if (!linking) {
    bool had = timerRunning();
    hasTimer_ = false;
    stopped_ = false;
    start_.reset();
    return had ? Change::cancel : Change::none;
  }
  // A poll that stopped itself keeps hasTimer_ set, which is what prevents a restart while linking
  // goes on.
  if (hasTimer_)
    return Change::none;
  if (!start_)
    start_ = clock_.monotonicNow();
  hasTimer_ = true;
  stopped_ = false;
  return Change::start;
}

HomeLinkPoll::Tick HomeLinkPoll::tick() {
  if (stopped_ || !start_ || clock_.monotonicNow() - *start_ > kLimit) {
    stopped_ = true;
    return Tick::stop;
  }
  return Tick::recheck;
}

}  // namespace ov
