#include "app/upload/wgs_upload_backend.h"

#include "cloud/api/cloud_client.h"

namespace ov::upload {

namespace {

constexpr const char* kWgsUploadDocument =
    "mutation WgsUpload($action: String!, $custID: String, $fileName: String, $sizeBytes: "
    "Float, $format: String, $partNumbers: [Int], $parts: AWSJSON) { wgsUpload(action: $action, "
    "custID: $custID, fileName: $fileName, sizeBytes: $sizeBytes, format: $format, partNumbers: "
    "$partNumbers, parts: $parts) { custID status uploadId partSize totalParts urls parts } }";

constexpr const char* kUploadsByOwnerDocument =
    "query WgsUploadsByOwner($owner: String!) { wgsUploadsByOwner(owner: $owner, "
    "sortDirection: DESC, limit: 20) { items { custID fileName status sizeBytes createdAt "
    "uploadedAt registeredAt } } }";

}  // namespace

async::Task<cloud::GraphQLResponse> CloudWgsUploadBackend::wgsUpload(json::Json variables) {
  cloud::GraphQLRequest request{.document = kWgsUploadDocument, .variables = std::move(variables)};
  auto asking = cloud_.api().query(std::move(request));
  co_return co_await asking;
}

async::Task<cloud::GraphQLResponse> CloudWgsUploadBackend::uploadsByOwner() {
  auto claiming = cloud_.auth().idTokenClaims();
  cloud::IdTokenClaims claims = co_await claiming;
  cloud::GraphQLRequest request{.document = kUploadsByOwnerDocument,
                                .variables = {{"owner", claims.sub}}};
  auto asking = cloud_.api().query(std::move(request));
  co_return co_await asking;
}

}  // namespace ov::upload
