#pragma once

#include "platform/net/BackgroundTransfer.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace net {

/// A multipart form-data POST of text fields followed by one file part, on a thread of its
/// own. Every piece of the reply body is handed over as it arrives, in order, on the loop that
/// was current at the start; then exactly one of `finished` or `failed`.
class MultipartPost : public BackgroundTransfer {
public:
    struct FilePart {
        std::string name;
        std::string fileName;
        std::string contentType;
        std::string bytes;
    };

    struct Handlers {
        std::function<void(std::string piece)> received;
        /// The request ended normally: the status code and the status line's reason text.
        std::function<void(long status, std::string reason)> finished;
        std::function<void(HttpError)> failed;
    };

    static std::shared_ptr<MultipartPost> start(std::string url, std::vector<std::pair<std::string, std::string>> fields,
                                                FilePart file, std::chrono::milliseconds idleTimeout,
                                                Handlers handlers, std::shared_ptr<fnd::RunLoop> loop = nullptr);

    MultipartPost(std::string url, std::vector<std::pair<std::string, std::string>> fields, FilePart file,
                  std::chrono::milliseconds idleTimeout, Handlers handlers, std::shared_ptr<fnd::RunLoop> loop);

private:
    void perform() override;
    curl_mime* buildForm(CURL* easy) const;

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);

    const std::vector<std::pair<std::string, std::string>> fields_;
    const FilePart file_;
    Handlers handlers_;
    std::string reason_;  // transfer thread only until the end is posted
};

}  // namespace net
