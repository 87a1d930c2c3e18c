#pragma once

#include <memory>
#include <string>

namespace services {

// Page-view analytics: screens report when one of their pages comes into view and when it leaves.
// The installed implementation is process-wide; the desktop one (the default) writes the page
// events to the debug log and sends nothing anywhere. Main thread only.
class Analytics {
public:
    virtual ~Analytics() = default;

    // Starts the service for the application: its key, its version, the report policy and the
    // distribution channel.
    virtual void start(const std::string& appKey, const std::string& version, int reportPolicy,
                       const std::string& channel) = 0;
    virtual void beginLogPage(const std::string& pageName) = 0;
    virtual void endLogPage(const std::string& pageName) = 0;

    // The installed implementation (the desktop one until another is installed).
    static Analytics& current();
    // Installs `analytics` (null is ignored) and returns the one it replaces, so that a test can
    // put it back.
    static std::shared_ptr<Analytics> install(std::shared_ptr<Analytics> analytics);
};

}  // namespace services
