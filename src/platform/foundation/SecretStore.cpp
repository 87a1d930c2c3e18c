/*
 * Chooses the process's secret store: the installed override first, then the secret service, then
 * a file under the home root. One mutex guards the override and the cached file store.
 */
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
    // Probed once, on the first call that gets past the override, and the answer is kept for the
    // life of the process.
    static const bool serviceAvailable = LibsecretSecretStore::isAvailable();
    if (serviceAvailable) return std::make_shared<LibsecretSecretStore>();
    // One store per file: it holds the secrets in memory while it writes them in the background.
    static std::shared_ptr<FileSecretStore> fileStore;
    const auto file = StorageFolders::homeRoot() / "secrets.json";
    // Reused while the path is unchanged; a new home root gets its own store.
    if (!fileStore || fileStore->file() != file) fileStore = std::make_shared<FileSecretStore>(file);
    return fileStore;
}

// Passing null removes the override and brings the automatic choice back.
void SecretStore::setStandard(std::shared_ptr<SecretStore> store) {
    std::lock_guard lock(storeMutex());
    storeOverride() = std::move(store);
}

} // namespace fnd
