#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

// The `school-server` executable run as a process of its own on a free port, its log written to
// a file; stopped with SIGTERM and waited for when the object goes.
class ServerProcess {
public:
    ServerProcess(const std::filesystem::path& data, const std::filesystem::path& logFile);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Stops the server and returns its exit status (as waitpid reports it).
    int stop();

private:
    pid_t pid_ = -1;
    int port_ = 0;
};
