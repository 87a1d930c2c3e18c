#include "schoolserver/FileServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace schoolserver {

namespace {

constexpr std::size_t kSlice = 64 * 1024;

// The N of "bytes=N-", or 0 when the header is absent or of another form.
std::int64_t rangeStart(const std::string& header)
{
    if (header.rfind("bytes=", 0) != 0 || header.back() != '-')
        return 0;
    try {
        return std::stoll(header.substr(6, header.size() - 7));
    } catch (const std::exception&) {
        return 0;
    }
}

// Writes bytes [from, to) of `bytes` in slices, keeping to `rate` bytes per second when set.
bool writeSlices(const std::string& bytes, std::size_t from, std::size_t to, std::int64_t rate,
                 httplib::DataSink& sink)
{
    const auto begin = std::chrono::steady_clock::now();
    for (std::size_t at = from; at < to;) {
        const std::size_t length = std::min(kSlice, to - at);
        if (!sink.write(bytes.data() + at, length))
            return false;
        at += length;
        if (rate > 0) {
            const auto due = begin + std::chrono::microseconds((at - from) * 1000000 / rate);
            std::this_thread::sleep_until(due);
        }
    }
    return true;
}

void answerFile(std::shared_ptr<const FileServer::File> file, std::int64_t cutAfter, const std::string& range,
                httplib::Response& response)
{
    if (file->status != 200) {
        response.status = file->status;
        response.set_content("not here", "text/plain");
        return;
    }
    const auto total = static_cast<std::int64_t>(file->bytes.size());
    const std::int64_t start = file->honourRange ? std::min(rangeStart(range), total) : 0;
    if (start > 0 && start == total) {
        response.status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(total));
        response.set_content("range not satisfiable", "text/plain");
        return;
    }
    response.status = start > 0 ? 206 : 200;
    if (start > 0)
        response.set_header("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(total - 1) +
                                                 "/" + std::to_string(total));
    if (file->sizeHeader)
        response.set_header("size", *file->sizeHeader);
    const auto end = static_cast<std::size_t>(cutAfter >= 0 ? std::min(total, start + cutAfter) : total);
    const bool cut = cutAfter >= 0;
    // Known lengths end by themselves; chunked bodies end with done().
    const bool chunked = !file->announceLength;
    auto body = [file, start, end, cut, chunked](std::size_t offset, httplib::DataSink& sink) {
        if (!writeSlices(file->bytes, static_cast<std::size_t>(start) + offset, end, file->bytesPerSecond, sink))
            return false;
        if (cut)
            return false;  // drop the connection before the announced end
        if (chunked)
            sink.done();
        return true;
    };
    if (file->announceLength) {
        response.set_content_provider(static_cast<std::size_t>(total - start), "application/octet-stream",
                                      [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          return offset == 0 ? body(offset, sink) : false;
                                      });
    } else if (file->closeDelimited) {
        response.set_content_provider("application/octet-stream", [body](std::size_t offset, httplib::DataSink& sink) {
            return offset == 0 ? body(offset, sink) : false;
        });
    } else {
        response.set_chunked_content_provider("application/octet-stream",
                                              [body](std::size_t offset, httplib::DataSink& sink) {
                                                  return offset == 0 ? body(offset, sink) : false;
                                              });
    }
}

// The parts of a multipart body as they arrive, so in the order they were sent; none for
// another body.
std::vector<FileServer::Part> readParts(const httplib::Request& request, const httplib::ContentReader& reader)
{
    std::vector<FileServer::Part> parts;
    if (!request.is_multipart_form_data()) {
        reader([](const char*, std::size_t) { return true; });
        return parts;
    }
    reader(
        [&](const httplib::MultipartFormData& part) {
            parts.push_back({part.name, part.filename, part.content_type, {}});
            return true;
        },
        [&](const char* data, std::size_t length) {
            if (!parts.empty())
                parts.back().bytes.append(data, length);
            return true;
        });
    return parts;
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
        record({"GET", request.path, range, {}});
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
        answerFile(file, cutAfter, range, response);
    });
    server_->Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                               const httplib::ContentReader& reader) {
        record({"POST", request.path, {}, readParts(request, reader)});
        Upload upload;
        {
            std::lock_guard lock(mutex_);
            auto found = uploads_.find(request.path);
            if (found == uploads_.end()) {
                response.status = 404;
                return;
            }
            upload = found->second;
        }
        response.set_chunked_content_provider("text/plain", [upload](std::size_t offset, httplib::DataSink& sink) {
            if (offset != 0)
                return false;
            for (const std::string& reply : upload.replies) {
                sink.write(reply.data(), reply.size());
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            if (upload.cutAfterReplies)
                return false;
            sink.done();
            return true;
        });
    });
}

FileServer::~FileServer()
{
    stop();
}

void FileServer::start()
{
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("the file server cannot bind a port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void FileServer::stop()
{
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
    return found == files_.end() ? nullptr : found->second;
}

void FileServer::record(Received received)
{
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(received));
}

}  // namespace schoolserver
