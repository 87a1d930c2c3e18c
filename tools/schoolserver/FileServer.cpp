/*
 * Runs an HTTP server on a background thread that plays back scripted files and upload replies and
 * keeps a log of what it was asked. setFile() and setUpload() fill the maps; the GET and POST
 * handlers record the request, look its path up and answer, files going out through
 * FileReply::send(). Handlers run on the server's threads, so the maps, the log and a file's
 * pending cut are touched under the mutex. baseUrl() has a usable port only after start().
 */
#include "schoolserver/FileServer.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace schoolserver {

namespace {

// `cutAfter` comes as a parameter because the caller has already taken it out of the shared
// record, under the lock.
void answerFile(std::shared_ptr<const FileServer::File> file, std::int64_t cutAfter, const std::string& range,
                const std::string& ifRange, httplib::Response& response)
{
    if (file->status != 200) {
        response.status = file->status;
        response.set_content("not here", "text/plain");
        return;
    }
    FileReply::Options options;
    options.honourRange = file->honourRange;
    options.honourIfRange = file->honourIfRange;
    options.validatorsOfRanges = file->validatorsOfRanges;
    options.announceLength = file->announceLength;
    options.closeDelimited = file->closeDelimited;
    options.sizeHeader = file->sizeHeader;
    options.cutAfter = cutAfter;
    options.bytesPerSecond = file->bytesPerSecond;
    options.etag = file->etag;
    options.lastModified = file->lastModified;
    // The bytes stay with their file record while the answer is sent.
    FileReply::send(std::shared_ptr<const std::string>(file, &file->bytes), options, range, response, ifRange);
}

}  // namespace

FileServer::FileServer() : server_(std::make_unique<httplib::Server>())
{
    server_->set_keep_alive_max_count(1);
    server_->set_read_timeout(2, 0);
    server_->set_write_timeout(2, 0);
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        // The answer's range handling is this server's own: keep the library's away from it.
        const_cast<httplib::Request&>(request).ranges.clear();
        const std::string range = request.get_header_value("Range");
        // Recorded before the lookup, so requests answered with 404 show up as well.
        record({"GET", request.path, range, {}, request.get_header_value("If-Range")});
        std::shared_ptr<File> file = takeFile(request.path);
        if (!file) {
            response.status = 404;
            response.set_content("no such file", "text/plain");
            return;
        }
        std::int64_t cutAfter = -1;
        {
            std::lock_guard lock(mutex_);
            std::swap(cutAfter, file->cutAfter);  // a cut happens once
        }
        answerFile(file, cutAfter, range, request.get_header_value("If-Range"), response);
    });
    server_->Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                               const httplib::ContentReader& reader) {
        // The body is read before the mutex is taken, so a slow upload does not hold up other
        // requests. A refused body is recorded with no parts.
        record({"POST", request.path, {}, FileReply::readParts(request, reader).parts});
        Upload upload;
        {
            std::lock_guard lock(mutex_);
            auto found = uploads_.find(request.path);
            if (found == uploads_.end()) {
                response.status = 404;
                return;
            }
            // Copied, because the replies are sent after this handler has returned and released
            // the lock.
            upload = found->second;
        }
        response.set_chunked_content_provider("text/plain", [upload](std::size_t offset, httplib::DataSink& sink) {
            if (offset != 0)
                return false;
            for (const std::string& reply : upload.replies) {
                sink.write(reply.data(), reply.size());
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            // Returning false without done() leaves out the final chunk, so the client can tell
            // that the body is incomplete.
            if (upload.cutAfterReplies)
                return false;
            sink.done();
            return true;
        });
    });
}

FileServer::~FileServer()
{
    // Joins the thread while the server and the maps it uses still exist.
    stop();
}

void FileServer::start()
{
    // The port is known before the thread starts, and the wait below lasts until the server runs,
    // so a client can connect as soon as start() returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("the file server cannot bind a port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void FileServer::stop()
{
    // Makes a second stop(), or one without start(), do nothing.
    if (!thread_.joinable())
        return;
    server_->stop();
    thread_.join();
}

std::string FileServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

void FileServer::setFile(const std::string& path, File file)
{
    std::lock_guard lock(mutex_);
    // A new record is put in place instead of changing the old one, so an answer under way keeps
    // its bytes.
    files_[path] = std::make_shared<File>(std::move(file));
}

void FileServer::setUpload(const std::string& path, Upload upload)
{
    std::lock_guard lock(mutex_);
    uploads_[path] = std::move(upload);
}

std::vector<FileServer::Received> FileServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::shared_ptr<FileServer::File> FileServer::takeFile(const std::string& path)
{
    std::lock_guard lock(mutex_);
    auto found = files_.find(path);
    // The file stays in the map, so the same path can be asked for again.
    return found == files_.end() ? nullptr : found->second;
}

void FileServer::record(Received received)
{
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(received));
}

}  // namespace schoolserver
