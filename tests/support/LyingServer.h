#pragma once

#include "support/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// An HTTP server on 127.0.0.1 (ephemeral port) that answers each request with whatever raw bytes
// its script returns, and then closes the connection: it can announce sizes it never sends, send
// more than it announced, or answer a range with anything. Every request's head is recorded.
class LyingServer {
public:
    // The raw answer (status line, headers, body) to a request, given its head.
    using Script = std::function<std::string(const std::string& head)>;

    explicit LyingServer(Script script) : script_(std::move(script))
    {
        const LoopbackListener listener = LoopbackListener::open("the lying server");
        listener_ = listener.socket;
        port_ = listener.port;
        thread_ = std::thread([this] { serve(); });
    }
    ~LyingServer()
    {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    LyingServer(const LyingServer&) = delete;
    LyingServer& operator=(const LyingServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<std::string> heads() const
    {
        std::lock_guard lock(mutex_);
        return heads_;
    }

    // "HTTP/1.1 <status>" with the headers and the body, the connection closed after it.
    static std::string answer(const std::string& status, const std::vector<std::string>& headers,
                              const std::string& body)
    {
        std::string text = "HTTP/1.1 " + status + "\r\nConnection: close\r\n";
        for (const std::string& header : headers) text += header + "\r\n";
        return text + "\r\n" + body;
    }

private:
    void serve()
    {
        while (!stopping_) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                return;
            const std::string head = readHead(connection);
            {
                std::lock_guard lock(mutex_);
                heads_.push_back(head);
            }
            const std::string reply = script_(head);
            for (std::size_t sent = 0; sent < reply.size();) {
                const ssize_t step = ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (step <= 0)
                    break;
                sent += static_cast<std::size_t>(step);
            }
            ::shutdown(connection, SHUT_WR);
            char drain[512];
            while (::recv(connection, drain, sizeof drain, 0) > 0) {
            }
            ::close(connection);
        }
    }

    static std::string readHead(int connection)
    {
        std::string head;
        char buffer[1024];
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            head.append(buffer, static_cast<std::size_t>(got));
        }
        return head;
    }

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> heads_;
};
