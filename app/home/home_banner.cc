/*
 * Small pure functions that pick the home screen's promotional card, its target and its headline
 * number from counts handed in.
 */
#include "app/home/home_banner.h"

#include <stdexcept>

namespace ov {

HomeBanner chooseHomeBanner(std::size_t genomeCount, bool reportChatConfigured) {
  if (genomeCount == 0)
    return HomeBanner::almanix;
  return reportChatConfigured ? HomeBanner::reportChat : HomeBanner::pathwayPattern;
}

bool bannerOffersGenomeChoice(std::size_t genomeCount) {
  return genomeCount >= 2;
}

GenomeCardTarget genomeCardTarget(std::size_t genomeCount) {
  return genomeCount == 1 ? GenomeCardTarget::genomeHub : GenomeCardTarget::genomeList;
}

std::string almanixCountText(std::size_t entries) {
  // Integer division drops the last digit: 137 entries give "130", and fewer than ten give "0".
  return std::to_string(entries / 10 * 10);
}

std::size_t almanixEntryCount(const json::Json& list) {
  if (!list.is_array())
    throw std::invalid_argument("the supplement reference list is not a list");
  return list.size();
}

}  // namespace ov
