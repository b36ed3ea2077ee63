#include "platform/secure_store/secure_store.h"

#include <libsecret/secret.h>

#include <exception>
#include <memory>

#include "platform/async/gio_call.h"
#include "platform/secure_store/secure_store_error.h"

namespace ov::secure_store {
namespace {

constexpr const char* kContentType = "text/plain";

struct SchemaUnref {
  void operator()(SecretSchema* schema) const { secret_schema_unref(schema); }
};
struct TableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};

// The schema and attribute table of one request. It owns the texts the tables point into and
// lives until libsecret has called back, even when the awaiting task is gone by then.
class Request {
 public:
  Request(const std::string& schemaName, Attributes attributes)
      : attributes_(std::move(attributes)) {
    if (attributes_.empty()) {
      throw SecureStoreError(SecureStoreError::Kind::failed,
                             "A secret needs at least one attribute to be found again");
    }
    std::unique_ptr<GHashTable, TableUnref> types(g_hash_table_new(g_str_hash, g_str_equal));
    table_.reset(g_hash_table_new(g_str_hash, g_str_equal));
    for (const auto& [key, value] : attributes_) {
      g_hash_table_insert(types.get(), const_cast<char*>(key.c_str()),
                          GINT_TO_POINTER(SECRET_SCHEMA_ATTRIBUTE_STRING));
      g_hash_table_insert(table_.get(), const_cast<char*>(key.c_str()),
                          const_cast<char*>(value.c_str()));
    }
    schema_.reset(secret_schema_newv(schemaName.c_str(), SECRET_SCHEMA_NONE, types.get()));
  }

  const SecretSchema* schema() const { return schema_.get(); }
  GHashTable* table() const { return table_.get(); }

 private:
  Attributes attributes_;
  std::unique_ptr<SecretSchema, SchemaUnref> schema_;
  std::unique_ptr<GHashTable, TableUnref> table_;
};

// What a finished libsecret call gives: its value, or the SecureStoreError it failed with.
template <class T>
struct Outcome {
  T value{};
  std::exception_ptr failure;

  T take() {
    if (failure) {
      std::rethrow_exception(failure);
    }
    return std::move(value);
  }
};

// Cancellation travels on as the call's error; every other error becomes a SecureStoreError.
template <class T>
Outcome<T> outcomeOf(T value, GError* error, GError** cancelled, const char* action) {
  Outcome<T> outcome{std::move(value), nullptr};
  if (error == nullptr) {
    return outcome;
  }
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_propagate_error(cancelled, error);
    return outcome;
  }
  const std::string detail = error->message;
  if (error->domain == SECRET_ERROR) {
    outcome.failure = std::make_exception_ptr(
        SecureStoreError(SecureStoreError::Kind::failed,
                         std::string("The desktop keyring could not ") + action + ": " + detail));
  } else {
    outcome.failure = std::make_exception_ptr(
        SecureStoreError(SecureStoreError::Kind::unavailable,
                         "The desktop keyring (Secret Service) is not available: " + detail));
  }
  g_error_free(error);
  return outcome;
}

}  // namespace

SecureStore::SecureStore(std::string schema) : schema_(std::move(schema)) {}

ov::async::Task<void> SecureStore::store(Attributes attributes, std::string label,
                                         std::string secret) const {
  auto request = std::make_shared<Request>(schema_, std::move(attributes));
  std::shared_ptr<SecretValue> value(
      secret_value_new(secret.data(), static_cast<gssize>(secret.size()), kContentType),
      ValueUnref());
  auto call = ov::async::GioCall<Outcome<bool>>(
      [&](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
        secret_password_storev_binary(request->schema(), request->table(),
                                      SECRET_COLLECTION_DEFAULT, label.c_str(), value.get(),
                                      cancellable, callback, data);
      },
      [request, value](GObject*, GAsyncResult* result, GError** cancelled) {
        GError* error = nullptr;
        const bool stored = secret_password_store_finish(result, &error);
        return outcomeOf(stored, error, cancelled, "store the secret");
      });
  auto outcome = co_await call;
  outcome.take();
}

ov::async::Task<std::optional<std::string>> SecureStore::read(Attributes attributes) const {
  auto request = std::make_shared<Request>(schema_, std::move(attributes));
  auto call = ov::async::GioCall<Outcome<std::optional<std::string>>>(
      [&](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
        secret_password_lookupv(request->schema(), request->table(), cancellable, callback, data);
      },
      [request](GObject*, GAsyncResult* result, GError** cancelled) {
        GError* error = nullptr;
        const std::unique_ptr<SecretValue, ValueUnref> value(
            secret_password_lookup_binary_finish(result, &error));
        std::optional<std::string> secret;
        if (value) {
          gsize length = 0;
          const gchar* data = secret_value_get(value.get(), &length);
          secret.emplace(data, length);
        }
        return outcomeOf(std::move(secret), error, cancelled, "read the secret");
      });
  auto outcome = co_await call;
  co_return outcome.take();
}

ov::async::Task<bool> SecureStore::remove(Attributes attributes) const {
  auto request = std::make_shared<Request>(schema_, std::move(attributes));
  auto call = ov::async::GioCall<Outcome<bool>>(
      [&](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
        secret_password_clearv(request->schema(), request->table(), cancellable, callback, data);
      },
      [request](GObject*, GAsyncResult* result, GError** cancelled) {
        GError* error = nullptr;
        const bool removed = secret_password_clear_finish(result, &error);
        return outcomeOf(removed, error, cancelled, "delete the secret");
      });
  auto outcome = co_await call;
  co_return outcome.take();
}

}  // namespace ov::secure_store
