#include "cloud/api/model_requests.h"

namespace ov::cloud {
namespace {

std::string argumentType(const ModelField& field) {
  return field.type.graphqlName + "!";
}

std::string capitalised(std::string_view operation, const std::string& name) {
  std::string out(operation);
  out.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(out.front())));
  return out + name;
}

GraphQLRequest document(std::string_view kind, const std::string& operationName,
                        const std::string& field, const std::vector<std::string>& parameters,
                        const std::vector<std::string>& arguments, const std::string& selection) {
  auto join = [](const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
      out += (out.empty() ? "" : ", ") + part;
    }
    return out;
  };
  GraphQLRequest request;
  request.document = std::string(kind) + " " + operationName + "(" + join(parameters) + ") { " +
                     field + "(" + join(arguments) + ") { " + selection + " } }";
  request.operationName = operationName;
  request.decodePath = field;
  return request;
}

json::Json keyVariables(const ModelIdentifier& identifier) {
  return identifier.serializeAsMap();
}

// The model's JSON without the read-only time stamps, which the back end sets.
json::Json input(const Model& model) {
  json::Json values = model.toJson();
  for (const ModelField& field : model.schema().fields) {
    if (field.isReadOnly) {
      values.erase(field.name);
    }
  }
  return values;
}

GraphQLRequest mutation(std::string_view operation, const ModelSchema& schema, json::Json value) {
  const std::string name = capitalised(operation, schema.name);
  GraphQLRequest request =
      document("mutation", name, std::string(operation) + schema.name,
               {"$input: " + name + "Input!"}, {"input: $input"}, ModelRequests::selection(schema));
  request.variables = {{"input", std::move(value)}};
  return request;
}

void addPage(GraphQLRequest& request, const ModelPagination& page) {
  if (!page.filter.is_null()) {
    request.variables["filter"] = page.filter;
  }
  if (page.limit) {
    request.variables["limit"] = *page.limit;
  }
  if (!page.nextToken.empty()) {
    request.variables["nextToken"] = page.nextToken;
  }
}

GraphQLRequest subscription(std::string_view operation, const ModelSchema& schema,
                            const json::Json& filter) {
  const std::string field = std::string(operation) + schema.name;
  GraphQLRequest request = document("subscription", capitalised(field, ""), field,
                                    {"$filter: ModelSubscription" + schema.name + "FilterInput"},
                                    {"filter: $filter"}, ModelRequests::selection(schema));
  if (!filter.is_null()) {
    request.variables["filter"] = filter;
  }
  return request;
}

const json::Json& answer(const GraphQLRequest& request, const json::Json& data) {
  static const json::Json kNull;
  if (!data.is_object()) {
    return kNull;
  }
  const auto it = data.find(request.decodePath);
  return it == data.end() ? kNull : *it;
}

}  // namespace

std::string ModelRequests::selection(const ModelSchema& schema) {
  std::string out;
  for (const ModelField& field : schema.fields) {
    out += (out.empty() ? "" : " ") + field.name;
  }
  return out;
}

GraphQLRequest ModelRequests::get(const ModelSchema& schema, const ModelIdentifier& identifier) {
  std::vector<std::string> parameters;
  std::vector<std::string> arguments;
  for (const std::string& key : schema.primaryKey()) {
    parameters.push_back("$" + key + ": " + argumentType(schema.field(key)));
    arguments.push_back(key + ": $" + key);
  }
  GraphQLRequest request = document("query", "Get" + schema.name, "get" + schema.name, parameters,
                                    arguments, selection(schema));
  request.variables = keyVariables(identifier);
  return request;
}

GraphQLRequest ModelRequests::list(const ModelSchema& schema, const ModelPagination& page) {
  const std::string filterType = "Model" + schema.name + "FilterInput";
  GraphQLRequest request = document("query", "List" + schema.pluralName, "list" + schema.pluralName,
                                    {"$filter: " + filterType, "$limit: Int", "$nextToken: String"},
                                    {"filter: $filter", "limit: $limit", "nextToken: $nextToken"},
                                    "items { " + selection(schema) + " } nextToken");
  addPage(request, page);
  return request;
}

GraphQLRequest ModelRequests::indexQuery(const ModelSchema& schema, std::string_view queryField,
                                         const json::Json& hashKey, const json::Json& sortCondition,
                                         bool descending, const ModelPagination& page) {
  const ModelIndex* index = nullptr;
  for (const ModelIndex& candidate : schema.indexes) {
    if (!candidate.isPrimary() && candidate.queryField == queryField) {
      index = &candidate;
    }
  }
  if (index == nullptr) {
    throw std::invalid_argument(schema.name + " has no index query " + std::string(queryField));
  }
  const std::string& hash = index->fields.front();
  const auto hashType = schema.fieldIndex(hash) ? argumentType(schema.field(hash)) : "String!";
  std::vector<std::string> parameters = {"$" + hash + ": " + hashType};
  std::vector<std::string> arguments = {hash + ": $" + hash};
  if (index->fields.size() > 1) {
    const std::string& sort = index->fields[1];
    parameters.push_back("$" + sort + ": ModelStringKeyConditionInput");
    arguments.push_back(sort + ": $" + sort);
  }
  for (const auto& [name, type] :
       {std::pair{"sortDirection", "ModelSortDirection"}, std::pair{"filter", ""},
        std::pair{"limit", "Int"}, std::pair{"nextToken", "String"}}) {
    const std::string typeName =
        std::string_view(name) == "filter" ? "Model" + schema.name + "FilterInput" : type;
    parameters.push_back("$" + std::string(name) + ": " + typeName);
    arguments.push_back(std::string(name) + ": $" + name);
  }
  GraphQLRequest request =
      document("query", capitalised(queryField, ""), std::string(queryField), parameters, arguments,
               "items { " + selection(schema) + " } nextToken");
  request.variables[hash] = hashKey;
  if (!sortCondition.is_null() && index->fields.size() > 1) {
    request.variables[index->fields[1]] = sortCondition;
  }
  request.variables["sortDirection"] = descending ? "DESC" : "ASC";
  addPage(request, page);
  return request;
}

GraphQLRequest ModelRequests::create(const Model& model) {
  return mutation("create", model.schema(), input(model));
}

GraphQLRequest ModelRequests::update(const Model& model) {
  return mutation("update", model.schema(), input(model));
}

GraphQLRequest ModelRequests::remove(const ModelSchema& schema, const ModelIdentifier& identifier) {
  return mutation("delete", schema, keyVariables(identifier));
}

GraphQLRequest ModelRequests::onCreate(const ModelSchema& schema, const json::Json& filter) {
  return subscription("onCreate", schema, filter);
}

GraphQLRequest ModelRequests::onUpdate(const ModelSchema& schema, const json::Json& filter) {
  return subscription("onUpdate", schema, filter);
}

GraphQLRequest ModelRequests::onDelete(const ModelSchema& schema, const json::Json& filter) {
  return subscription("onDelete", schema, filter);
}

std::unique_ptr<Model> decodeModel(const ModelType& type, const GraphQLRequest& request,
                                   const GraphQLResponse& response) {
  return decodeModel(type, request, response.data);
}

std::unique_ptr<Model> decodeModel(const ModelType& type, const GraphQLRequest& request,
                                   const json::Json& data) {
  const json::Json& value = answer(request, data);
  if (!value.is_object()) {
    return nullptr;
  }
  return type.fromJson(value);
}

ModelPage decodeModelPage(const ModelType& type, const GraphQLRequest& request,
                          const GraphQLResponse& response) {
  ModelPage page;
  const json::Json& value = answer(request, response.data);
  if (!value.is_object()) {
    return page;
  }
  if (const auto items = value.find("items"); items != value.end() && items->is_array()) {
    for (const json::Json& item : *items) {
      if (item.is_object()) {
        page.items.push_back(type.fromJson(item));
      }
    }
  }
  if (const auto token = value.find("nextToken"); token != value.end() && token->is_string()) {
    page.nextToken = token->get<std::string>();
  }
  return page;
}

}  // namespace ov::cloud
