#include "schoolserver/SchoolServer.h"

#include "schoolserver/EnvelopeDecoder.h"

#include <httplib.h>

#include <stdexcept>

namespace schoolserver {

namespace {

const char* const kWebcallPath = "/webinterface/webcall.action";
const char* const kCentralPrefix = "/estore";

SchoolServer::Request decodeRequest(const httplib::Request& http, SchoolServer::Site site)
{
    SchoolServer::Request request;
    request.site = site;
    request.path = http.path;
    if (!http.has_param("msg"))
        return request;
    std::optional<nlohmann::json> envelope = EnvelopeDecoder::decode(http.get_param_value("msg"));
    if (!envelope)
        return request;
    request.envelope = *envelope;
    request.action = envelope->value("action", std::string());
    if (envelope->contains("paras") && (*envelope)["paras"].is_array())
        request.paras = (*envelope)["paras"];
    return request;
}

void writeReply(const SchoolServer::Reply& reply, httplib::Response& response)
{
    response.status = reply.status;
    std::string body = reply.wrapInReal ? "<html><real>" + reply.body + "</real></html>" : reply.body;
    if (!reply.closeEarly) {
        response.set_content(body, "text/plain; charset=utf-8");
        return;
    }
    auto shared = std::make_shared<std::string>(std::move(body));
    response.set_content_provider(shared->size() + 64, "text/plain; charset=utf-8",
                                  [shared](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      if (offset == 0)
                                          sink.write(shared->data(), shared->size());
                                      return false;
                                  });
}

}  // namespace

SchoolServer::SchoolServer() : server_(std::make_unique<httplib::Server>())
{
    // One request per connection and short waits keep stops quick when clients walk away.
    server_->set_keep_alive_max_count(1);
    server_->set_read_timeout(1, 0);
    server_->set_write_timeout(1, 0);
    server_->set_keep_alive_timeout(1);
    auto webcall = [this](Site site) {
        return [this, site](const httplib::Request& http, httplib::Response& response) {
            Request request = decodeRequest(http, site);
            const std::uint64_t generation = record(request);
            writeReply(answer(request, generation), response);
        };
    };
    server_->Get(kWebcallPath, webcall(Site::School));
    server_->Get(std::string(kCentralPrefix) + kWebcallPath, webcall(Site::Central));
    server_->Get(".*", [this](const httplib::Request& http, httplib::Response& response) {
        Request request{Site::File, http.path, nullptr, {}, nlohmann::json::array()};
        const std::uint64_t generation = record(request);
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            auto found = files_.find(http.path);
            if (found != files_.end())
                handler = found->second;
        }
        Reply reply = handler ? handler(request) : Reply{404, "no such file"};
        if (reply.stall)
            waitWhileStalled(generation);
        writeReply(reply, response);
    });
}

SchoolServer::~SchoolServer()
{
    stop();
}

void SchoolServer::start()
{
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("the school server cannot bind 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the server runs would be lost: wait until it accepts.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SchoolServer::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stallReleased_.notify_all();
    server_->stop();
    if (thread_.joinable())
        thread_.join();
}

std::string SchoolServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

void SchoolServer::setReply(const std::string& action, Reply reply)
{
    setHandler(action, [reply](const Request&) { return reply; });
}

void SchoolServer::setHandler(const std::string& action, Handler handler)
{
    std::lock_guard lock(mutex_);
    actions_[action] = std::move(handler);
}

void SchoolServer::setFile(const std::string& path, Reply reply)
{
    std::lock_guard lock(mutex_);
    files_[path] = [reply](const Request&) { return reply; };
}

void SchoolServer::releaseStalls()
{
    {
        std::lock_guard lock(mutex_);
        ++stallGeneration_;
    }
    stallReleased_.notify_all();
}

std::vector<SchoolServer::Request> SchoolServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void SchoolServer::clearRequests()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
}

SchoolServer::Reply SchoolServer::answer(const Request& request, std::uint64_t generation)
{
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        auto found = actions_.find(request.action);
        if (found != actions_.end())
            handler = found->second;
    }
    if (request.envelope.is_null())
        return {400, "undecodable envelope"};
    if (!handler)
        return {404, "unknown action"};
    Reply reply = handler(request);
    if (reply.stall)
        waitWhileStalled(generation);
    return reply;
}

std::uint64_t SchoolServer::record(const Request& request)
{
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        generation = stallGeneration_;
    }
    recorded_.notify_all();
    return generation;
}

bool SchoolServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return recorded_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

void SchoolServer::waitWhileStalled(std::uint64_t generation)
{
    std::unique_lock lock(mutex_);
    stallReleased_.wait_for(lock, kStallLimit, [&] { return stopping_ || stallGeneration_ != generation; });
}

}  // namespace schoolserver
