#pragma once

#include <stdexcept>

#include "app/upload/wgs_upload_backend.h"

namespace ov::testing {

// An upload server that cannot be reached: every call fails as a lost network would.
class OfflineWgsUploadBackend : public upload::WgsUploadBackend {
 public:
  async::Task<cloud::GraphQLResponse> wgsUpload(json::Json) override {
    throw std::runtime_error("Network is unreachable");
  }
  async::Task<cloud::GraphQLResponse> uploadsByOwner() override {
    throw std::runtime_error("Network is unreachable");
  }
};

}  // namespace ov::testing
