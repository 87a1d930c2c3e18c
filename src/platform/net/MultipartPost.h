#pragma once

#include "platform/net/BackgroundTransfer.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace net {

/// A multipart form-data POST of text fields and file parts in the caller's order, on a thread of
/// its own. A file part is sent from memory or streamed from a file. Upload progress, every piece
/// of the reply body as it arrives, then exactly one of `finished` or `failed` are handed over in
/// order on the loop that was current at the start.
class MultipartPost : public BackgroundTransfer {
public:
    struct FilePart {
        std::string name;
        std::string fileName;
        std::string contentType;
        std::string bytes;
    };

    /// One part of the form: a text field, or a file (bytes in `data`, or streamed from `path`).
    struct Part {
        std::string name;
        std::string data;
        std::string fileName;     // a file part's file name; empty for a text field
        std::string contentType;
        std::filesystem::path path;  // set: the file's bytes are read from here while sending

        static Part field(std::string name, std::string value);
        static Part fileFromPath(std::string name, std::string fileName, std::string contentType,
                                 std::filesystem::path path);
        bool isFile() const { return !fileName.empty() || !path.empty(); }
    };

    struct Handlers {
        /// The share of the request body sent so far, rising from 0 to 1.
        std::function<void(double fraction)> uploadProgress;
        std::function<void(std::string piece)> received;
        /// The request ended normally: the status code and the status line's reason text.
        std::function<void(long status, std::string reason)> finished;
        std::function<void(HttpError)> failed;
    };

    /// The text fields in order, then the file part.
    static std::shared_ptr<MultipartPost> start(std::string url, std::vector<std::pair<std::string, std::string>> fields,
                                                FilePart file, std::chrono::milliseconds idleTimeout,
                                                Handlers handlers, std::shared_ptr<fnd::RunLoop> loop = nullptr);
    /// The parts in the order given.
    static std::shared_ptr<MultipartPost> start(std::string url, std::vector<Part> parts,
                                                std::chrono::milliseconds idleTimeout, Handlers handlers,
                                                std::shared_ptr<fnd::RunLoop> loop = nullptr);

    MultipartPost(std::string url, std::vector<Part> parts, std::chrono::milliseconds idleTimeout, Handlers handlers,
                  std::shared_ptr<fnd::RunLoop> loop);

private:
    void perform() override;
    curl_mime* buildForm(CURL* easy) const;

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded);

    const std::vector<Part> parts_;
    Handlers handlers_;
    int reportedPercent_ = -1;  // transfer thread only
    std::string reason_;  // transfer thread only until the end is posted
};

}  // namespace net
