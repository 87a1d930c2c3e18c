#pragma once

#include "platform/services/Analytics.h"

namespace services {

// Analytics on the desktop: page events go to the debug log, nothing leaves the machine.
class DesktopAnalytics : public Analytics {
public:
    // Logs the version, policy and channel; the key is never logged.
    void start(const std::string& appKey, const std::string& version, int reportPolicy,
               const std::string& channel) override;
    void beginLogPage(const std::string& pageName) override;
    void endLogPage(const std::string& pageName) override;
};

}  // namespace services
