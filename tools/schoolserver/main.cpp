// school-server --data DIR [--port N] [--im-config PROSODY_CFG]
//
// The local school and central server for the application and the demo: answers the webcalls,
// files and uploads of a data folder (written by democontent) on 127.0.0.1. Port 0 (the
// default) takes a free port; the port is printed on the first line. Stops on SIGINT or SIGTERM.
// With --im-config (the configuration scripts/im-server.sh writes for its prosody), a quick
// registration also makes the new pupil's IM account on that server, on the domain "im.domain".
#include "platform/foundation/Configuration.h"
#include "schoolserver/DataSite.h"
#include "schoolserver/SchoolServer.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: school-server --data DIR [--port N] [--im-config PROSODY_CFG]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::filesystem::path data, imConfig;
    int port = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--data") == 0)
            data = argv[i + 1];
        else if (std::strcmp(argv[i], "--port") == 0)
            port = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--im-config") == 0)
            imConfig = argv[i + 1];
        else
            return usage();
    }
    if (data.empty() || argc % 2 == 0 || port < 0 || port > 65535)
        return usage();
    if (!std::filesystem::is_directory(data)) {
        std::fprintf(stderr, "school-server: %s is not a folder\n", data.c_str());
        return 1;
    }

    // Signals are taken by sigwait below: block them before any thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::mutex logMutex;
    schoolserver::DataSite site(data, fnd::Configuration::shared()->string("upload.signingConstant"),
                                [&logMutex](const std::string& line) {
                                    std::lock_guard lock(logMutex);
                                    std::cerr << "school-server: " << line << std::endl;
                                });
    if (!imConfig.empty())
        site.setImRegistrar(std::make_shared<const schoolserver::ImRegistrar>(
            imConfig, fnd::Configuration::shared()->string("im.domain", "localhost")));
    schoolserver::SchoolServer server;
    server.setRecording(false);
    server.configureMinimumRate();
    site.install(server);
    try {
        server.start(port);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "school-server: %s\n", error.what());
        return 1;
    }
    std::printf("school-server: serving %s on %s port %d\n", data.c_str(), server.baseUrl().c_str(), server.port());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    std::fprintf(stderr, "school-server: stopped\n");
    return 0;
}
