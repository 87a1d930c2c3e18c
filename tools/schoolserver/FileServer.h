#pragma once

#include "schoolserver/FileReply.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace schoolserver {

/// Plain files and the recordings upload of the central server on 127.0.0.1 with an ephemeral
/// port, for transfer tests and benchmarks. Files honour "Range: bytes=N-" with 206 and a
/// Content-Range (416 with "bytes */size" when N is at or past the end) unless an "If-Range" names
/// another version than their ETag or Last-Modified, and can instead ignore
/// the range, answer another status, omit the length (chunked, or ended by closing the
/// connection), announce the size in a "size" header, cut the connection mid-body once, or
/// throttle.
/// Multipart posts are parsed and recorded and answered with a script of reply pieces sent one
/// after another, optionally cut before the body ends. Every request is recorded.
class FileServer {
public:
    struct File {
        std::string bytes{};
        int status = 200;             // another status answers with a short text instead
        bool honourRange = true;      // false: a range request gets the whole file with 200
        bool honourIfRange = true;    // false: a range of this file whatever version an "If-Range" names (a careless cache)
        bool announceLength = true;   // false: chunked, without Content-Length
        bool closeDelimited = false;  // with announceLength false: not chunked, the close ends the body
        std::optional<std::string> sizeHeader{};
        std::int64_t cutAfter = -1;   // the next answer ends the connection after this many body bytes
        std::int64_t bytesPerSecond = 0;  // 0: as fast as the socket takes it
        std::string etag{};               // sent as "ETag" when not empty; an "If-Range" naming another gets 200
        std::string lastModified{};       // sent as "Last-Modified" when not empty
        bool validatorsOfRanges = true;   // false: a 206 without the ETag and Last-Modified (a cache that strips them)
    };

    struct Upload {
        std::vector<std::string> replies;  // pieces of the reply body, sent one by one
        bool cutAfterReplies = false;      // end the connection before the body is complete
    };

    using Part = FileReply::Part;

    struct Received {
        std::string method;
        std::string path;
        std::string range;        // the Range header, empty when absent
        std::vector<Part> parts;  // multipart posts, in the order they were sent
        std::string ifRange{};    // the If-Range header, empty when absent
    };

    FileServer();
    ~FileServer();
    FileServer(const FileServer&) = delete;
    FileServer& operator=(const FileServer&) = delete;

    void start();
    void stop();
    int port() const { return port_; }
    std::string baseUrl() const;

    void setFile(const std::string& path, File file);
    void setUpload(const std::string& path, Upload upload);
    std::vector<Received> requests() const;

private:
    std::shared_ptr<File> takeFile(const std::string& path);
    void record(Received received);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<File>> files_;
    std::map<std::string, Upload> uploads_;
    std::vector<Received> requests_;
};

}  // namespace schoolserver
