/*
 * Ties a reference sequence's build and name to its expected M5 checksum.
 */
#pragma once

#include <string_view>

namespace ov::upload {

enum class ReferenceBuild { GRCh38, GRCh37 };

struct ReferenceSequence {
  ReferenceBuild build;
  std::string_view name;
  std::string_view m5;
};

}  // namespace ov::upload
