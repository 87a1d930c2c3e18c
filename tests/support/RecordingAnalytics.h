#pragma once

#include "platform/services/Analytics.h"

#include <string>
#include <vector>

namespace services {

// Analytics that keep the events in order ("start KEY VERSION POLICY CHANNEL", "begin NAME", "end NAME"), for tests.
class RecordingAnalytics : public Analytics {
public:
    void start(const std::string& appKey, const std::string& version, int reportPolicy,
               const std::string& channel) override
    {
        events.push_back("start " + appKey + " " + version + " " + std::to_string(reportPolicy) + " " + channel);
    }
    void beginLogPage(const std::string& pageName) override { events.push_back("begin " + pageName); }
    void endLogPage(const std::string& pageName) override { events.push_back("end " + pageName); }

    std::vector<std::string> events;
};

}  // namespace services
