#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/json/json_text.h"

namespace ov {

// The one promotional card of the home screen.
enum class HomeBanner { almanix, reportChat, pathwayPattern };

// The supplement reference card while the login has no genomes; otherwise the report chat card
// when the report chat is configured, else the pathway pattern card.
HomeBanner chooseHomeBanner(std::size_t genomeCount, bool reportChatConfigured);

// The genome cards offer a choice of genome from two genomes on.
bool bannerOffersGenomeChoice(std::size_t genomeCount);

// Where a genome card leads: straight into the hub of a single genome, else the genome list.
enum class GenomeCardTarget { genomeHub, genomeList };
GenomeCardTarget genomeCardTarget(std::size_t genomeCount);

// The headline's count: the number of entries lowered to a multiple of ten, as digits.
std::string almanixCountText(std::size_t entries);

// The number of entries of the supplement reference list; throws when it is not a list.
std::size_t almanixEntryCount(const json::Json& list);

inline constexpr const char* kAlmanixListAsset = "assets/data/pure-supplement-almanix-list.json";

}  // namespace ov
