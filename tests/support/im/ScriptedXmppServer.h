#pragma once

#include "support/LoopbackListener.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A bare XMPP server on 127.0.0.1 (ephemeral port, plain stream, one client at a time) for what a real server
// cannot be made to do on demand: it takes any PLAIN login, binds the asked resource and answers pings at
// once, and leaves the roster requests to its script. Clients connect with `allowPlain` set; every login is
// bound as "pupil".
class ScriptedXmppServer {
public:
    // What to send for the `nth` roster request (from 1) with id `id`: stanzas (`rosterResult` makes one), or
    // nothing to leave it unanswered. Runs on the server's thread.
    using RosterScript = std::function<std::string(int nth, const std::string& id)>;

    explicit ScriptedXmppServer(RosterScript script) : script_(std::move(script))
    {
        const LoopbackListener listener = LoopbackListener::open("the scripted XMPP server");
        listener_ = listener.socket;
        port_ = listener.port;
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedXmppServer()
    {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        {
            std::lock_guard lock(mutex_);
            if (client_ >= 0) ::shutdown(client_, SHUT_RDWR);
        }
        thread_.join();
        ::close(listener_);
    }
    ScriptedXmppServer(const ScriptedXmppServer&) = delete;
    ScriptedXmppServer& operator=(const ScriptedXmppServer&) = delete;

    int port() const { return port_; }
    int rosterRequests() const { return rosterRequests_; }

    // A roster result whose items are `user@localhost` with subscription "both".
    static std::string rosterResult(const std::string& id, const std::vector<std::string>& friends)
    {
        std::string items;
        for (const std::string& user : friends)
            items += "<item jid='" + user + "@localhost' subscription='both'/>";
        return "<iq type='result' id='" + id + "'><query xmlns='jabber:iq:roster'>" + items + "</query></iq>";
    }

private:
    void serve()
    {
        while (!stopping_) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) return;
            {
                std::lock_guard lock(mutex_);
                client_ = connection;
            }
            converse(connection);
            std::lock_guard lock(mutex_);
            ::close(connection);
            client_ = -1;
        }
    }

    void converse(int connection)
    {
        std::string input;
        bool authenticated = false;
        char buffer[4096];
        for (ssize_t got; (got = ::recv(connection, buffer, sizeof buffer, 0)) > 0;) {
            input.append(buffer, static_cast<std::size_t>(got));
            for (std::string element; !(element = takeElement(input)).empty();) {
                const std::string reply = answer(element, authenticated);
                if (reply == kClose) return;
                ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
        }
    }

    // The server's answer to one element the client sent (empty: none).
    std::string answer(const std::string& element, bool& authenticated)
    {
        if (element.rfind("<stream:stream", 0) == 0) {
            const std::string features = authenticated
                ? "<bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'/>"
                : "<mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><mechanism>PLAIN</mechanism></mechanisms>";
            return "<?xml version='1.0'?><stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'"
                   " id='s" + std::to_string(++streams_) + "' from='localhost' version='1.0'>"
                   "<stream:features>" + features + "</stream:features>";
        }
        if (element.rfind("</stream:stream", 0) == 0) return kClose;
        if (element.rfind("<auth", 0) == 0) {
            authenticated = true;
            return "<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'/>";
        }
        if (element.rfind("<iq", 0) != 0) return {}; // presences and messages go nowhere
        const std::string id = attribute(element, "id");
        if (element.find("urn:ietf:params:xml:ns:xmpp-bind") != std::string::npos)
            return "<iq type='result' id='" + id + "'><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'>"
                   "<jid>" + kJid + "</jid></bind></iq>";
        if (element.find("jabber:iq:roster") != std::string::npos) return script_(++rosterRequests_, id);
        return "<iq type='result' id='" + id + "' from='localhost'/>";
    }

    // Takes the next whole element (or stream opening or closing tag) off the front of `input`; empty when
    // none is whole yet. Declarations and white space between elements are dropped.
    static std::string takeElement(std::string& input)
    {
        for (;;) {
            const std::size_t start = input.find('<');
            if (start == std::string::npos) return {};
            input.erase(0, start);
            if (input.rfind("<?", 0) != 0) break;
            const std::size_t end = input.find("?>");
            if (end == std::string::npos) return {};
            input.erase(0, end + 2);
        }
        const std::size_t tagEnd = input.find('>');
        if (tagEnd == std::string::npos) return {};
        std::size_t end = tagEnd + 1;
        const bool bare = input.rfind("<stream:stream", 0) == 0 || input.rfind("</", 0) == 0 || input[tagEnd - 1] == '/';
        if (!bare) {
            const std::string name = input.substr(1, input.find_first_of(" />", 1) - 1);
            const std::size_t close = input.find("</" + name + ">", tagEnd);
            if (close == std::string::npos) return {};
            end = close + name.size() + 3;
        }
        std::string element = input.substr(0, end);
        input.erase(0, end);
        return element;
    }

    static std::string attribute(const std::string& element, const std::string& name)
    {
        std::smatch found;
        const std::regex pattern(name + "=[\"']([^\"']*)[\"']");
        return std::regex_search(element, found, pattern) ? found[1].str() : std::string();
    }

    static constexpr const char* kClose = "</stream:stream>";
    static constexpr const char* kJid = "pupil@localhost/parlora";

    RosterScript script_;
    int listener_ = -1;
    int port_ = 0;
    int client_ = -1;
    int streams_ = 0;
    std::atomic<int> rosterRequests_{0};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::thread thread_;
};

} // namespace testsupport
