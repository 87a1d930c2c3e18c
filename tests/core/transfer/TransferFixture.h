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


    // A file as a web server serves it: with a strong ETag of its bytes, which a resumed download names.
    static schoolserver::FileServer::File fileOf(std::string bytes)
    {
        schoolserver::FileServer::File file;
        file.etag = etagOf(bytes);
        file.bytes = std::move(bytes);
        return file;
    }
    static std::string etagOf(const std::string& bytes)
    {
        return "\"" + std::to_string(bytes.size()) + "-" + std::to_string(std::hash<std::string>{}(bytes)) + "\"";
    }

    AppEnvironment environment;
    schoolserver::FileServer server;
};
