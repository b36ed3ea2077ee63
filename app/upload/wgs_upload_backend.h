#pragma once

#include "cloud/api/graphql_response.h"
#include "platform/async/task.h"
#include "platform/json/json_text.h"

namespace ov::cloud {
class CloudClient;
}

namespace ov::upload {

// The server side of an upload: the `wgsUpload` mutation and the owner's list of uploads.
class WgsUploadBackend {
 public:
  virtual ~WgsUploadBackend() = default;
  // One `wgsUpload` call with these variables; the API's answer as it came.
  virtual async::Task<cloud::GraphQLResponse> wgsUpload(json::Json variables) = 0;
  // The signed-in user's newest uploads (`wgsUploadsByOwner`); the API's answer as it came.
  virtual async::Task<cloud::GraphQLResponse> uploadsByOwner() = 0;
};

// Through the cloud client's GraphQL API as the signed-in user.
class CloudWgsUploadBackend : public WgsUploadBackend {
 public:
  explicit CloudWgsUploadBackend(cloud::CloudClient& cloud) : cloud_(cloud) {}
  async::Task<cloud::GraphQLResponse> wgsUpload(json::Json variables) override;
  async::Task<cloud::GraphQLResponse> uploadsByOwner() override;

 private:
  cloud::CloudClient& cloud_;
};

}  // namespace ov::upload
