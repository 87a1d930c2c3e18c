#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

typedef struct ssl_ctx_st SSL_CTX;

// An https server on 127.0.0.1 with an ephemeral port and a certificate made for this run
// (its PEM file is the only trusted authority a client needs). "/final" answers 200 with the
// body "secure"; every other path answers 302 to the location given at construction.
class TlsRedirectServer {
public:
    TlsRedirectServer(std::string location, const std::filesystem::path& folder);
    ~TlsRedirectServer();
    TlsRedirectServer(const TlsRedirectServer&) = delete;
    TlsRedirectServer& operator=(const TlsRedirectServer&) = delete;

    std::string url(const std::string& path) const;
    const std::filesystem::path& certificateFile() const { return certificateFile_; }

private:
    void makeCertificate();
    void serve();
    void answer(int connection);

    const std::string location_;
    const std::filesystem::path certificateFile_;
    SSL_CTX* context_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
