/*
 * Stores, reads and removes text secrets in the desktop's secret service over D-Bus, using
 * libsecret's blocking calls. Each item is found by a single "key" attribute under one shared
 * schema, so get, save and remove address the same item when given the same key. Without
 * PARLORA_HAVE_LIBSECRET, stubs take their place: the store reports itself unavailable, finds
 * nothing and refuses to save.
 */
#include "platform/foundation/LibsecretSecretStore.h"

#include <cstdlib>

#ifdef PARLORA_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace fnd {

#ifdef PARLORA_HAVE_LIBSECRET
namespace {

const SecretSchema* schema() {
    // The entry with the null name ends the attribute list. The schema is static because libsecret
    // receives only a pointer to it.
    static const SecretSchema kSchema = {"org.parlora.Secret",
                                         SECRET_SCHEMA_NONE,
                                         {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                         0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &kSchema;
}

} // namespace

bool LibsecretSecretStore::isAvailable() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // An empty address counts as no bus, so the service is not contacted at all.
    if (!bus || !*bus) return false;
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (error) g_error_free(error);
    if (!service) return false;
    // A proxy is made even when nothing answers on the bus: ask whether the service runs.
    gchar* owner = g_dbus_proxy_get_name_owner(G_DBUS_PROXY(service));
    const bool running = owner != nullptr;
    g_free(owner);
    g_object_unref(service);
    return running;
}

std::optional<std::string> LibsecretSecretStore::get(const std::string& key) const {
    GError* error = nullptr;
    // The attribute pairs are variadic, so the closing nullptr must stay: it tells libsecret where
    // they end. A missing item and a failed lookup both come back as nullopt.
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "key", key.c_str(), nullptr);
    if (error) g_error_free(error);
    if (!secret) return std::nullopt;
    std::string value(secret);
    // The secret is copied first, because libsecret's own buffer has to be released with its
    // matching free function.
    secret_password_free(secret);
    return value;
}

bool LibsecretSecretStore::save(const std::string& key, const std::string& secret) {
    GError* error = nullptr;
    std::string label = "Parlora " + key;
    // Saving under an existing key updates that item, since its attributes match. The label is
    // only the readable name and plays no part in lookups.
    gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                                 nullptr, &error, "key", key.c_str(), nullptr);
    if (error) g_error_free(error);
    return stored;
}

void LibsecretSecretStore::remove(const std::string& key) {
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "key", key.c_str(), nullptr);
    if (error) g_error_free(error);
}

#else

bool LibsecretSecretStore::isAvailable() { return false; }
std::optional<std::string> LibsecretSecretStore::get(const std::string&) const { return std::nullopt; }
bool LibsecretSecretStore::save(const std::string&, const std::string&) { return false; }
void LibsecretSecretStore::remove(const std::string&) {}

#endif

} // namespace fnd
