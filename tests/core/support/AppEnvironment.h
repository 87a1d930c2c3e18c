#pragma once

#include "core/support/TempDir.h"
#include "platform/foundation/FileSecretStore.h"
#include "platform/foundation/PinnedTimeZone.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/VirtualMainLoop.h"
#include "support/TestPaths.h"

#include <memory>
#include <string>

using PinnedTimeZone = fnd::test::PinnedTimeZone;

// What the core needs from the machine, made private to one test: a temporary home root,
// the file-backed secret store inside it, the resources of the source tree, a main run loop
// on a virtual clock and a pinned time zone.
class AppEnvironment {
public:
    explicit AppEnvironment(const char* zone = "Asia/Shanghai") : zone_(zone) {
        fnd::StorageFolders::setHomeRoot(home_.path());
        fnd::StorageFolders::setResourceRoot(PARLORA_RESOURCES_DIR);
        fnd::SecretStore::setStandard(std::make_shared<fnd::FileSecretStore>(home_.path() / "secrets.json"));
    }
    ~AppEnvironment() {
        fnd::SecretStore::setStandard(nullptr);
        fnd::StorageFolders::setHomeRoot({});
    }

    const std::filesystem::path& home() const { return home_.path(); }
    fnd::VirtualClock& clock() { return *loop_.clock; }
    fnd::RunLoop& loop() { return *loop_.loop; }

private:
    TempDir home_;
    PinnedTimeZone zone_;
    fnd::test::VirtualMainLoop loop_;
};
