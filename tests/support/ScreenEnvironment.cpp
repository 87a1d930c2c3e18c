/*
 * Builds the surroundings of a screen test by installing process-wide objects in the constructor
 * and withdrawing them in the destructor. Because that state is shared by the process, two
 * environments must not overlap. The server's address is known only once it runs, so the
 * configuration is made last, from the default values with their local addresses rewritten.
 */
#include "support/ScreenEnvironment.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/FileSecretStore.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/ui/ImageCatalog.h"
#include "support/TestPaths.h"

#include <nlohmann/json.hpp>

namespace testsupport {

namespace {
// The deployment defaults with every server address of the local school server replaced by `base`.
std::shared_ptr<const fnd::Configuration> configurationFor(const std::string& base)
{
    const auto resources = std::filesystem::path(PARLORA_RESOURCES_DIR);
    nlohmann::json values =
        fnd::Configuration::fromFiles(resources / "config" / "defaults.json", {}).values();
    const std::string local = "http://127.0.0.1:8090";
    // Held in a std::function so that it can call itself on nested objects and arrays. Only
    // strings that begin with the local address change, and the rest of the string is kept: local
    // + "/api" becomes base + "/api".
    std::function<void(nlohmann::json&)> point = [&](nlohmann::json& v) {
        if (v.is_object() || v.is_array())
            for (auto& child : v) point(child);
        else if (v.is_string() && v.get<std::string>().rfind(local, 0) == 0)
            v = base + v.get<std::string>().substr(local.size());
    };
    point(values);
    return std::make_shared<fnd::Configuration>(values, nlohmann::json::object());
}
} // namespace

ScreenEnvironment::ScreenEnvironment(const Options& options)
    : home_("parlora-screen"), zone_(options.timeZone), driver_(options.device),
      media_(std::make_shared<media::FakeMediaDevices>())
{
    fnd::StorageFolders::setHomeRoot(home_.path());
    fnd::StorageFolders::setResourceRoot(PARLORA_RESOURCES_DIR);
    fnd::SecretStore::setStandard(std::make_shared<fnd::FileSecretStore>(home_.path() / "secrets.json"));
    media::MediaDevices::install(media_);
    // The catalog outlives each environment, so misses left by an earlier test are dropped before
    // recording starts.
    ui::ImageCatalog::shared().clear();
    ui::ImageCatalog::shared().setRecordingMisses(true);
    // Must run before the base address is read for the configuration.
    server_.start();
    fnd::Configuration::setShared(configurationFor(server_.baseUrl()));
}

// Undoes the setup roughly in reverse. The members are destroyed after this body, so the shared
// secret store and home root are reset while the temporary home still exists.
ScreenEnvironment::~ScreenEnvironment()
{
    server_.stop();
    fnd::Configuration::setShared(nullptr);
    ui::ImageCatalog::shared().setRecordingMisses(false);
    ui::ImageCatalog::shared().clear();
    media::MediaDevices::install(nullptr);
    fnd::SecretStore::setStandard(nullptr);
    fnd::StorageFolders::setHomeRoot({});
}

std::vector<std::string> ScreenEnvironment::missingPictures() const { return ui::ImageCatalog::shared().misses(); }

void ScreenEnvironment::clearMissingPictures() { ui::ImageCatalog::shared().clear(); }

} // namespace testsupport
