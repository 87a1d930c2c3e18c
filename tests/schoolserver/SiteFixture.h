#pragma once
// A data-folder site on the library's server in a temporary folder, with its log kept for the test.
// A test fills `data`, then calls `start()`.
#include "schoolserver/DataSite.h"

#include "core/request/RequestEnvelope.h"
#include "platform/foundation/Base64.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>

class SiteFixture : public ::testing::Test {
protected:
    void start()
    {
        site.install(server);
        server.start();
    }

    // The body of a webcall of `action` with `paras`, sent as the application sends it (from `device` when given).
    std::string webcall(const std::string& action, const std::vector<std::string>& paras, int* status = nullptr,
                        const std::string& device = {})
    {
        nlohmann::json envelope = {{"action", action}, {"paras", paras}};
        if (!device.empty())
            envelope["device"] = device;
        std::string text = envelope.dump();
        std::replace(text.begin(), text.end(), '"', '\'');
        httplib::Client client("127.0.0.1", server.port());
        auto reply = client.Get("/webinterface/webcall.action?msg=" + RequestEnvelope::queryValue(fnd::Base64::encode(text)));
        if (status)
            *status = reply ? reply->status : 0;
        return reply ? reply->body : std::string();
    }

    std::vector<std::string> logLines() const
    {
        std::lock_guard lock(logMutex);
        return lines;
    }

    TempDir root;
    const std::filesystem::path data = root.path() / "data";
    mutable std::mutex logMutex;
    std::vector<std::string> lines;
    schoolserver::DataSite site{data, "C0NST", [this](const std::string& line) {
                                    std::lock_guard lock(logMutex);
                                    lines.push_back(line);
                                }};
    schoolserver::SchoolServer server;
};
