#pragma once

#include "platform/services/Analytics.h"

#include <string>
#include <vector>

namespace services {

// Analytics that keep the page events in order ("begin NAME" / "end NAME"), for tests.
class RecordingAnalytics : public Analytics {
public:
    void beginLogPage(const std::string& pageName) override { events.push_back("begin " + pageName); }
    void endLogPage(const std::string& pageName) override { events.push_back("end " + pageName); }

    std::vector<std::string> events;
};

}  // namespace services
