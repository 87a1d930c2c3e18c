#pragma once

#include "core/support/TempDir.h"
#include "platform/foundation/FileSecretStore.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/VirtualMainLoop.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

// Pins the process's time zone while it lives.
class PinnedTimeZone {
public:
    explicit PinnedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        hadPrevious_ = std::getenv("TZ") != nullptr;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~PinnedTimeZone() {
        if (hadPrevious_)
            setenv("TZ", previous_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    PinnedTimeZone(const PinnedTimeZone&) = delete;
    PinnedTimeZone& operator=(const PinnedTimeZone&) = delete;

private:
    std::string previous_;
    bool hadPrevious_ = false;
};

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
