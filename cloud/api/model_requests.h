#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "cloud/model/model.h"
#include "cloud/model/model_identifier.h"
#include "cloud/model/model_schema.h"

namespace ov::cloud {

// Paging of a list or index query.
struct ModelPagination {
  json::Json filter;  // a Model<Name>FilterInput object, or null
  std::optional<int> limit;
  std::string nextToken;
};

// GraphQL documents of the generated model operations, built from a model's schema: the
// operation names the API derives from the model name ("getAccount", "listAccountDetails"), and
// the model's fields, in schema order, as the selection.
class ModelRequests {
 public:
  static GraphQLRequest get(const ModelSchema& schema, const ModelIdentifier& identifier);
  static GraphQLRequest list(const ModelSchema& schema, const ModelPagination& page = {});
  // A secondary index's query: `hashKey` the partition value, `sortCondition` a key condition
  // ({"eq": ...}, {"beginsWith": ...}) on the sort field or null, `descending` the order.
  static GraphQLRequest indexQuery(const ModelSchema& schema, std::string_view queryField,
                                   const json::Json& hashKey, const json::Json& sortCondition = {},
                                   bool descending = false, const ModelPagination& page = {});
  static GraphQLRequest create(const Model& model);
  static GraphQLRequest update(const Model& model);
  static GraphQLRequest remove(const ModelSchema& schema, const ModelIdentifier& identifier);
  // Subscriptions to the records that creates, updates or deletes write; `filter` is a
  // ModelSubscription<Name>FilterInput object, or null for every record the caller may read.
  static GraphQLRequest onCreate(const ModelSchema& schema, const json::Json& filter = {});
  static GraphQLRequest onUpdate(const ModelSchema& schema, const json::Json& filter = {});
  static GraphQLRequest onDelete(const ModelSchema& schema, const json::Json& filter = {});

  // The selection set of a model: its fields in schema order.
  static std::string selection(const ModelSchema& schema);
};

// The record a get, create, update or delete answered, or none when the API answered null.
std::unique_ptr<Model> decodeModel(const ModelType& type, const GraphQLRequest& request,
                                   const GraphQLResponse& response);
// The same for the `data` of a subscription event.
std::unique_ptr<Model> decodeModel(const ModelType& type, const GraphQLRequest& request,
                                   const json::Json& data);

struct ModelPage {
  std::vector<std::unique_ptr<Model>> items;
  std::string nextToken;  // empty on the last page
};

// The records of a list or index query; items the API answered as null are skipped.
ModelPage decodeModelPage(const ModelType& type, const GraphQLRequest& request,
                          const GraphQLResponse& response);

}  // namespace ov::cloud
