#pragma once
// JSON helpers on nlohmann::ordered_json (key order is data here; never use plain nlohmann::json).
//
//   using ov::json::Json;
//   Json record = ov::json::decodeJsonText(response["reportRequest"]);  // AWSJSON, maybe as text
//   std::string id = ov::json::getString(record, "id");                // TypeError when not text
//   std::optional<std::int64_t> parts = ov::json::optInt(record, "totalParts");  // 3.7 -> 3
//   const Json* category = ov::json::firstPresent(row, {"Category", "category"});
//   std::string shown = ov::json::textOf(row["custID"]);                  // 5 -> "5", null ->
//   "null"

#include "platform/json/json_getters.h"
#include "platform/json/json_lookup.h"
#include "platform/json/json_text.h"
#include "platform/json/type_error.h"
