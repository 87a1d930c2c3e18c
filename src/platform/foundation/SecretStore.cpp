#include "platform/foundation/SecretStore.h"

#include "platform/foundation/FileSecretStore.h"
#include "platform/foundation/LibsecretSecretStore.h"
#include "platform/foundation/StorageFolders.h"

#include <mutex>

namespace fnd {
namespace {

std::mutex& storeMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<SecretStore>& storeOverride() {
    static std::shared_ptr<SecretStore> store;
    return store;
}

} // namespace

std::shared_ptr<SecretStore> SecretStore::standard() {
    std::lock_guard lock(storeMutex());
    if (storeOverride()) return storeOverride();
    static const bool serviceAvailable = LibsecretSecretStore::isAvailable();
    if (serviceAvailable) return std::make_shared<LibsecretSecretStore>();
    return std::make_shared<FileSecretStore>(StorageFolders::homeRoot() / "secrets.json");
}

void SecretStore::setStandard(std::shared_ptr<SecretStore> store) {
    std::lock_guard lock(storeMutex());
    storeOverride() = std::move(store);
}

} // namespace fnd
