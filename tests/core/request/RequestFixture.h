/*
 * Gives request tests a running fake server, a logged-in account pointing at it and a manager
 * whose reports are recorded. SetUp wires these together through the process-wide configuration
 * and data source, and TearDown undoes that so the next test starts afresh. Reports arrive while
 * the main loop runs, so a test sends a request and then calls one of the waiting helpers before
 * it reads the record.
 */
#pragma once

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/request/RequestManager.h"
#include "core/support/AppEnvironment.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "platform/foundation/Configuration.h"
#include "schoolserver/SchoolServer.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// One outcome as a delegate heard it.
struct Heard {
    bool failed = false;
    int type = -1;
    RequestObject result;
    // Null after a success, and possibly null after a failure too, so test the failed flag to tell
    // them apart.
    RequestErrorPtr error;
    RequestObject userData;
    bool onMainLoop = false;
};

class RecordingDelegate : public RequestManagerDelegate {
public:
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override
    {
        // Values follow the field order of Heard, so reordering its fields means changing both
        // callbacks. The loop check is made here because it must describe the thread of the
        // callback itself.
        heard.push_back({true, type, {}, error, userData, fnd::RunLoop::main()->isCurrent()});
    }
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override
    {
        heard.push_back({false, type, result, nullptr, userData, fnd::RunLoop::main()->isCurrent()});
    }
    std::vector<Heard> heard;
};

// A logged-in account whose school and central servers are one fake server on 127.0.0.1,
// a fresh request manager and a delegate that records what it hears.
class RequestFixture : public ::testing::Test {
protected:
    static constexpr auto kWait = testsupport::kPatience;

    void SetUp() override
    {
        // Comes first because the configuration and the account below both copy in the server's
        // base URL.
        server.start();
        nlohmann::json config = {
            {"servers", {{"central", server.baseUrl()}, {"imageHost", server.baseUrl() + "/covers/"}}},
            {"envelope", {{"salt1Default", "d3f1"}, {"salt2", "s4lt"}}}};
        fnd::Configuration::setShared(std::make_shared<fnd::Configuration>(config, nlohmann::json::object()));
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        info.schoolUrl = server.baseUrl();
        info.domainId = "dom7";
        info.userName = "pupil";
        info.passWord = "secret";
        info.userId = 42;
        info.macAddress = "AA-BB-CC-DD-EE-FF";
        manager = std::make_shared<RequestManager>();
        manager->addDelegate(delegate);
    }

    void TearDown() override
    {
        // The manager is let go while the server, configuration and data source it was set up with
        // are still there.
        manager.reset();
        server.stop();
        fnd::Configuration::setShared(nullptr);
        TwoMinutesInfo::releaseInstance();
        DataSource::releaseInstance();
    }

    // Refers to the shared account itself, so a test can change a field after SetUp, such as the
    // school address, before it sends.
    AppInfo& account() { return *DataSource::sharedDataSource()->appInfo(); }

    bool waitForReports(std::size_t count)
    {
        // At least, not exactly, the count: one turn of the loop may deliver several reports, so
        // callers check the exact number themselves.
        return env.loop().runUntil([&] { return delegate->heard.size() >= count; }, kWait);
    }
    // Lets stray reports arrive, so that tests can check that nothing more came.
    void settle() { env.loop().runUntil([] { return false; }, std::chrono::milliseconds(150)); }

    // Declared first, so it is built before the other members and destroyed after them.
    AppEnvironment env;
    schoolserver::SchoolServer server;
    std::shared_ptr<RequestManager> manager;
    // Exists before SetUp registers it, and the fixture's own reference keeps the record readable
    // throughout the test.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};
