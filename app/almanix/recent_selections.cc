/*
 * Converts the recent picks between JSON text and a list, and puts a new pick in front. The
 * functions work on values alone; loading and storing the text is up to the caller.
 */
#include "app/almanix/recent_selections.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace ov {

std::vector<Supplement> readRecentSelections(const std::string& stored) {
  std::vector<Supplement> recent;
  try {
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(stored);
    if (!json.is_array())
      return {};
    for (const auto& element : json) {
      if (element.is_object())
        recent.push_back(Supplement::fromJson(element));
    }
  } catch (const std::exception&) {
    // A member of the wrong type in one object makes fromJson() throw and so drops the whole list,
    // not just that element.
    return {};
  }
  return recent;
}

std::vector<Supplement> withRecentSelection(std::vector<Supplement> recent,
                                            const Supplement& pick) {
  // Entries are the same when their names are: picking B from A, B gives B, A.
  std::erase_if(recent, [&](const Supplement& s) { return s.name == pick.name; });
  recent.insert(recent.begin(), pick);
  if (recent.size() > kAlmanixRecentLimit)
    recent.resize(kAlmanixRecentLimit);
  return recent;
}

std::string writeRecentSelections(const std::vector<Supplement>& recent) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Supplement& s : recent)
    list.push_back(s.toJson());
  return list.dump();
}

}  // namespace ov
