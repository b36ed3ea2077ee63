#include "app/almanix/almanix_aliases.h"

#include <unordered_map>

#include "platform/json/json_getters.h"
#include "platform/json/type_error.h"
#include "platform/text/lower_case_map.h"

namespace ov {

namespace {

const nlohmann::ordered_json* member(const nlohmann::ordered_json& json, const char* name) {
  const auto it = json.find(name);
  if (it == json.end() || it->is_null())
    return nullptr;
  if (!it->is_object())
    throw json::TypeError(std::string("supplement aliases: ") + name + " is not an object");
  return &*it;
}

std::vector<std::string> textList(const nlohmann::ordered_json& json, const char* what) {
  if (!json.is_array())
    throw json::TypeError(std::string("supplement aliases: ") + what + " is not a list");
  std::vector<std::string> list;
  for (const auto& item : json)
    list.push_back(json::asString(item, what));
  return list;
}

}  // namespace

AlmanixAliases AlmanixAliases::fromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object())
    throw json::TypeError("supplement aliases: not an object");
  AlmanixAliases out;
  if (const auto* aliases = member(json, "aliases")) {
    std::unordered_map<std::string, std::size_t> at;
    for (const auto& [alias, target] : aliases->items()) {
      std::string lower = text::toLowerCase(alias);
      std::string value = json::asString(target, "alias target");
      if (const auto it = at.find(lower); it != at.end()) {
        out.aliases[it->second].second = std::move(value);
      } else {
        at.emplace(lower, out.aliases.size());
        out.aliases.emplace_back(std::move(lower), std::move(value));
      }
    }
  }
  if (const auto* genes = member(json, "gene_supplements")) {
    for (const auto& [gene, names] : genes->items())
      out.geneSupplements[text::toLowerCase(gene)] = textList(names, "gene supplements");
  }
  if (const auto* goals = member(json, "goals")) {
    for (const auto& [name, goal] : goals->items()) {
      if (!goal.is_object())
        throw json::TypeError("supplement aliases: goal is not an object");
      SupplementGoal g;
      g.name = name;
      g.icon = json::optString(goal, "icon").value_or("category");
      g.color = json::optString(goal, "color").value_or("#008080");
      if (const auto it = goal.find("supplements"); it != goal.end() && !it->is_null())
        g.supplements = textList(*it, "goal supplements");
      out.goals.push_back(std::move(g));
    }
  }
  return out;
}

}  // namespace ov
