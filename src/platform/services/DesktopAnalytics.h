#pragma once

#include "platform/services/Analytics.h"

namespace services {

// Analytics on the desktop: page events go to the debug log, nothing leaves the machine.
class DesktopAnalytics : public Analytics {
public:
    void beginLogPage(const std::string& pageName) override;
    void endLogPage(const std::string& pageName) override;
};

}  // namespace services
