#pragma once

#include "support/FileBytes.h"
#include "core/DataSource.h"
#include "core/support/AppEnvironment.h"
#include "schoolserver/FileServer.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

// A private home root, a virtual main loop and a file server on 127.0.0.1 for one test.
using testsupport::patternBytes;
using testsupport::readFile;
using testsupport::writeFile;

class TransferFixture : public ::testing::Test {
protected:
    TransferFixture() { server.start(); }
    ~TransferFixture() override
    {
        server.stop();
        DataSource::releaseInstance();
    }

    // Runs the main loop until `done` holds (real I/O arrives meanwhile); fails the test on time-out.
    // The loop wakes only for posted work, so conditions that other threads change are polled.
    void waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = testsupport::kPatience)
    {
        ASSERT_TRUE(testsupport::waitFor(environment.loop(), done, limit)) << "timed out";
    }
    // Lets reports already on their way arrive.
    void settle() { environment.loop().runUntil([] { return false; }, std::chrono::milliseconds(150)); }

    std::string url(const std::string& path) const { return server.baseUrl() + path; }


    static schoolserver::FileServer::File fileOf(std::string bytes)
    {
        schoolserver::FileServer::File file;
        file.bytes = std::move(bytes);
        return file;
    }

    AppEnvironment environment;
    schoolserver::FileServer server;
};
