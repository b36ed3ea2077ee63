#include "platform/secure_store/secure_store.h"

#include <libsecret/secret.h>

#include <memory>

#include "platform/secure_store/secure_store_error.h"

namespace ov::secure_store {
namespace {

constexpr const char* kContentType = "text/plain";

struct SchemaDeleter {
  void operator()(SecretSchema* schema) const { secret_schema_unref(schema); }
};
struct TableDeleter {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ValueDeleter {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using SchemaPtr = std::unique_ptr<SecretSchema, SchemaDeleter>;
using TablePtr = std::unique_ptr<GHashTable, TableDeleter>;

// Every attribute of the request is declared as a string attribute of the schema.
SchemaPtr schemaFor(const std::string& name, const Attributes& attributes) {
  TablePtr types(g_hash_table_new(g_str_hash, g_str_equal));
  for (const auto& [key, value] : attributes) {
    g_hash_table_insert(types.get(), const_cast<char*>(key.c_str()),
                        GINT_TO_POINTER(SECRET_SCHEMA_ATTRIBUTE_STRING));
  }
  return SchemaPtr(secret_schema_newv(name.c_str(), SECRET_SCHEMA_NONE, types.get()));
}

TablePtr tableOf(const Attributes& attributes) {
  TablePtr table(g_hash_table_new(g_str_hash, g_str_equal));
  for (const auto& [key, value] : attributes) {
    g_hash_table_insert(table.get(), const_cast<char*>(key.c_str()),
                        const_cast<char*>(value.c_str()));
  }
  return table;
}

[[noreturn]] void throwFrom(GError* error, const char* action) {
  const bool refused = error->domain == SECRET_ERROR;
  const std::string detail = error->message;
  g_error_free(error);
  if (refused) {
    throw SecureStoreError(SecureStoreError::Kind::failed,
                           std::string("The desktop keyring could not ") + action + ": " + detail);
  }
  throw SecureStoreError(SecureStoreError::Kind::unavailable,
                         "The desktop keyring (Secret Service) is not available: " + detail);
}

void requireAttributes(const Attributes& attributes) {
  if (attributes.empty()) {
    throw SecureStoreError(SecureStoreError::Kind::failed,
                           "A secret needs at least one attribute to be found again");
  }
}

}  // namespace

SecureStore::SecureStore(std::string schema) : schema_(std::move(schema)) {}

void SecureStore::store(const Attributes& attributes, std::string_view label,
                        std::string_view secret) const {
  requireAttributes(attributes);
  const auto schema = schemaFor(schema_, attributes);
  const auto table = tableOf(attributes);
  const std::unique_ptr<SecretValue, ValueDeleter> value(
      secret_value_new(secret.data(), static_cast<gssize>(secret.size()), kContentType));
  GError* error = nullptr;
  secret_password_storev_binary_sync(schema.get(), table.get(), SECRET_COLLECTION_DEFAULT,
                                     std::string(label).c_str(), value.get(), nullptr, &error);
  if (error != nullptr) {
    throwFrom(error, "store the secret");
  }
}

std::optional<std::string> SecureStore::read(const Attributes& attributes) const {
  requireAttributes(attributes);
  const auto schema = schemaFor(schema_, attributes);
  const auto table = tableOf(attributes);
  GError* error = nullptr;
  const std::unique_ptr<SecretValue, ValueDeleter> value(
      secret_password_lookupv_binary_sync(schema.get(), table.get(), nullptr, &error));
  if (error != nullptr) {
    throwFrom(error, "read the secret");
  }
  if (!value) {
    return std::nullopt;
  }
  gsize length = 0;
  const gchar* data = secret_value_get(value.get(), &length);
  return std::string(data, length);
}

bool SecureStore::remove(const Attributes& attributes) const {
  requireAttributes(attributes);
  const auto schema = schemaFor(schema_, attributes);
  const auto table = tableOf(attributes);
  GError* error = nullptr;
  const bool removed = secret_password_clearv_sync(schema.get(), table.get(), nullptr, &error);
  if (error != nullptr) {
    throwFrom(error, "delete the secret");
  }
  return removed;
}

}  // namespace ov::secure_store
