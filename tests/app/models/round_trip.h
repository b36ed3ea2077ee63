#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/json/json_text.h"

namespace ov::testing {

// Reads `text` into M and writes it back: the JSON must come out unchanged, keys in order.
template <typename M>
void expectRoundTrip(const std::string& text) {
  json::Json in = json::Json::parse(text);
  M record = M::fromJson(in);
  EXPECT_EQ(record.toJson().dump(), in.dump()) << text;
}

}  // namespace ov::testing
